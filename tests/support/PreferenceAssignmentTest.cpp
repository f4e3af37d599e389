/*
 * Checks parsePreferenceAssignment, which turns a KEY=VALUE text from the command line into a key
 * and a typed value. The setting named by the key decides how the text is read and which range or
 * choices apply. A refusal gives an empty result and puts a message in the error string, whose
 * wording these tests hold on to.
 */
#include "support/PreferenceAssignment.h"

#include <gtest/gtest.h>

namespace lumo {
namespace {

TEST(PreferenceAssignment, ReadsTheValueAsTheSettingsType) {
    // The type follows the setting, not the look of the text: "windowAlpha=0" is expected as the
    // real number 0.0. The text is split at the first "=", so "Remover=Pro" survives as a value,
    // and for a string setting an empty value is valid.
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
        // The ends of a control's range are inside it.
        {"windowAlpha=0", "windowAlpha", Value(0.0)},
        {"windowAlpha=1", "windowAlpha", Value(1.0)},
        {"maximumIconSize=16", "maximumIconSize", Value(16)},
        {"maximumIconSize=128", "maximumIconSize", Value(128)},
        {"cursorHotSpotLocation=8", "cursorHotSpotLocation", Value(8)},
        // No control bounds the key code: one the keyboard lacks is the grab's to report.
        {"hotKeyCode=99999", "hotKeyCode", Value(99999)},
        {"appRemoverName=Remover=Pro", "appRemoverName", Value("Remover=Pro")},
        {"appRemoverName=", "appRemoverName", Value("")},
    };
    for (const Case& c : cases) {
        std::string error;
        std::optional<PreferenceAssignment> a = parsePreferenceAssignment(c.text, &error);
        // Stops here on a refusal, because reading an empty optional below would be undefined.
        ASSERT_TRUE(a) << c.text << ": " << error;
        EXPECT_EQ(a->key, c.key);
        EXPECT_EQ(a->value, c.value) << c.text;
    }
}

TEST(PreferenceAssignment, RefusesWhatIsNoSettingOrNoValueOfItsType) {
    // The cases run from the form of the text to the name, the type and then the range.
    // "hotKeyCode=" is refused where an empty string setting is not, since no number can be read
    // from it. "nan" parses as a real in many readers and fails every comparison, so a plain check
    // against 0 and 1 could let it slip through.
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
        {"windowAlpha=5", "the setting windowAlpha takes a number from 0 to 1, not \"5\""},
        {"windowAlpha=-0.01", "the setting windowAlpha takes a number from 0 to 1, not \"-0.01\""},
        {"maximumIconSize=-3", "the setting maximumIconSize takes a whole number from 16 to 128, not \"-3\""},
        {"maximumIconSize=129", "from 16 to 128"},
        {"iconPadding=1", "the setting iconPadding takes a whole number from 2 to 8"},
        {"cursorHotSpotDelay=6", "the setting cursorHotSpotDelay takes a number from 0 to 5"},
        {"colorSortWrapHue=400", "the setting colorSortWrapHue takes a number from 0 to 360"},
        {"maxFolderRecursionDepth=0", "takes a whole number from 1 to 99"},
        {"cursorHotSpotLocation=99",
         "the setting cursorHotSpotLocation takes one of 0, 1, 2, 3, 4, 5, 6, 7 or 8, not \"99\""},
        {"groupContentsSortOrder=3", "the setting groupContentsSortOrder takes one of 0, 1 or 2, not \"3\""},
        {"searchDirectories=/tmp", "can't be set from the command line"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(parsePreferenceAssignment(c.text, &error)) << c.text;
        // The expected text is a fragment of the message, so some cases leave out the end.
        EXPECT_NE(error.find(c.error), std::string::npos) << c.text << " said: " << error;
    }
}

}  // namespace
}  // namespace lumo
