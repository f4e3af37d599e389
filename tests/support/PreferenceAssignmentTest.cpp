#include "support/PreferenceAssignment.h"

#include <gtest/gtest.h>

namespace lumo {
namespace {

TEST(PreferenceAssignment, ReadsTheValueAsTheSettingsType) {
    struct Case {
        const char* text;
        const char* key;
        Value value;
    } cases[] = {
        {"hotKeyCode=49", "hotKeyCode", Value(49)},
        {"hotKeyCode=-1", "hotKeyCode", Value(-1)},
        {"showAppInStatusBar=false", "showAppInStatusBar", Value(false)},
        {"startAtLogin=yes", "startAtLogin", Value(true)},
        {"windowAlpha=0.5", "windowAlpha", Value(0.5)},
        {"appRemoverName=Remover=Pro", "appRemoverName", Value("Remover=Pro")},
        {"appRemoverName=", "appRemoverName", Value("")},
    };
    for (const Case& c : cases) {
        std::string error;
        std::optional<PreferenceAssignment> a = parsePreferenceAssignment(c.text, &error);
        ASSERT_TRUE(a) << c.text << ": " << error;
        EXPECT_EQ(a->key, c.key);
        EXPECT_EQ(a->value, c.value) << c.text;
    }
}

TEST(PreferenceAssignment, RefusesWhatIsNoSettingOrNoValueOfItsType) {
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"hotKeyCode", "\"hotKeyCode\" is not KEY=VALUE"},
        {"=49", "\"=49\" is not KEY=VALUE"},
        {"hotKeyCod=49", "Lumo has no setting named hotKeyCod"},
        {"hotKeyCode=4x", "the setting hotKeyCode takes a whole number, not \"4x\""},
        {"hotKeyCode=99999999999999999999", "the setting hotKeyCode takes a whole number"},
        {"hotKeyCode=", "the setting hotKeyCode takes a whole number, not \"\""},
        {"startAtLogin=maybe", "the setting startAtLogin takes true or false"},
        {"windowAlpha=nan", "the setting windowAlpha takes a number"},
        {"windowColor=red", "the setting windowColor can't be set from the command line"},
        {"searchDirectories=/tmp", "can't be set from the command line"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(parsePreferenceAssignment(c.text, &error)) << c.text;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.text << " said: " << error;
    }
}

}  // namespace
}  // namespace lumo
