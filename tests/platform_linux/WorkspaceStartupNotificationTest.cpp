// Startup notification: the "new:" message on the root window and the same id
// in the launched program's DESKTOP_STARTUP_ID, "remove:" when the program
// cannot start, nothing for entries that do not ask for it.

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>

#include "fakes/XvfbSession.h"
#include "fixtures/workspace/WorkspaceDesktop.h"
#include "platform/linux/GioLauncher.h"
#include "platform/linux/LaunchStartupNotification.h"

namespace lumo {
namespace {

using testing::pumpUntil;
using testing::WorkspaceDesktop;
using testing::XvfbSession;
using Records = std::vector<std::vector<std::string>>;

// Listens on the root window like a desktop shell and puts the messages
// together from their 20-byte pieces.
class StartupListener {
public:
    // A null display name makes xcb connect to the server DISPLAY names, so the private server
    // must be up before a listener is built; SetUp keeps that order.
    StartupListener() : _c(xcb_connect(nullptr, nullptr)) {
        _root = xcb_setup_roots_iterator(xcb_get_setup(_c)).data->root;
        // Client messages have no event mask of their own: they reach the clients that selected a
        // mask the sender names. Startup messages go to the root window under PropertyChange, so
        // without this selection none would arrive.
        const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(_c, _root, XCB_CW_EVENT_MASK, &mask);
        _begin = intern("_NET_STARTUP_INFO_BEGIN");
        _more = intern("_NET_STARTUP_INFO");
        // The round trip makes sure the server has applied the event mask before a test launches
        // anything; a message sent earlier would be lost to this connection.
        sync();
    }
    ~StartupListener() { xcb_disconnect(_c); }

    // Every complete message so far; a round trip first, so that what was sent
    // before the call has arrived.
    const std::vector<std::string>& messages() {
        sync();
        while (xcb_generic_event_t* event = xcb_poll_for_event(_c)) {
            // The top bit of response_type is set on events that came through SendEvent, as these
            // messages do, so it is masked off before the comparison.
            if ((event->response_type & ~0x80) == XCB_CLIENT_MESSAGE) take(reinterpret_cast<xcb_client_message_event_t*>(event));
            std::free(event);
        }
        return _messages;
    }

private:
    xcb_atom_t intern(const char* name) {
        // The 0 for only_if_exists creates a missing atom, so the listener can compare types even
        // if it starts before anyone has sent a startup message.
        auto* r = xcb_intern_atom_reply(_c, xcb_intern_atom(_c, 0, uint16_t(std::strlen(name)), name), nullptr);
        xcb_atom_t atom = r ? r->atom : XCB_NONE;
        std::free(r);
        return atom;
    }
    // Asks for the input focus only because that request has a reply: once it is back, the server
    // has handled everything this connection sent before, and events queued ahead of the reply
    // have been read.
    void sync() { std::free(xcb_get_input_focus_reply(_c, xcb_get_input_focus(_c), nullptr)); }

    // Adds one piece to the text of its sender. A NUL byte ends the message, so `remove:
    // ID="abc"`, 16 characters, fits in one piece with its NUL at index 16, while a text of
    // exactly 20 characters needs a second piece to carry the NUL. Bytes after the NUL are
    // ignored.
    void take(xcb_client_message_event_t* event) {
        if (event->type != _begin && event->type != _more) return;
        std::string& partial = _partial[event->window];
        // A begin piece drops whatever an unfinished message from the same window left behind.
        if (event->type == _begin) partial.clear();
        for (int i = 0; i < 20; ++i) {
            const char c = char(event->data.data8[i]);
            if (c == '\0') {
                _messages.push_back(partial);
                partial.clear();
                return;
            }
            partial += c;
        }
    }

    xcb_connection_t* _c;
    xcb_window_t _root;
    xcb_atom_t _begin, _more;
    // Unfinished texts by the window named in the event, so that pieces of two messages arriving
    // in turns do not mix.
    std::map<xcb_window_t, std::string> _partial;
    std::vector<std::string> _messages;
};

class WorkspaceStartupNotificationTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!XvfbSession::available()) GTEST_SKIP() << "Xvfb is not installed";
        session = std::make_unique<XvfbSession>(false);
        ASSERT_TRUE(session->ok()) << session->error();
        listener = std::make_unique<StartupListener>();
    }

    // The one argument the fixture recorded: its DESKTOP_STARTUP_ID.
    std::string recordedStartupId(const std::string& name) {
        // Reads the records again until there is exactly one. If the wait ends without it, the
        // result is "(no record)", which equals neither a real id nor the "unset" a program
        // without the variable records.
        Records records;
        pumpUntil([&] { return (records = desktop.records(name)).size() == 1; });
        return records.size() == 1 && records[0].size() == 1 ? records[0][0] : "(no record)";
    }

    WorkspaceDesktop& desktop = WorkspaceDesktop::shared();
    GioLauncher launcher{newStartupNotifyingContext};
    // Members are destroyed in reverse order: the listener disconnects before the session it is
    // connected to goes away.
    std::unique_ptr<XvfbSession> session;
    std::unique_ptr<StartupListener> listener;
};

TEST_F(WorkspaceStartupNotificationTest, AnnouncedLaunchHandsItsIdToTheProgram) {
    // The desktop is shared between tests, and recordedStartupId waits for exactly one record, so
    // one left from an earlier run would be taken for this launch's or spoil the count.
    desktop.clearRecords("startup-notify");

    ASSERT_TRUE(launcher.launch(desktop.entry("startup-notify"), {}).ok());

    const std::string id = recordedStartupId("startup-notify");
    ASSERT_NE(id, "unset");
    ASSERT_EQ(listener->messages().size(), 1u);
    const std::string& message = listener->messages()[0];
    // rfind with position 0 can match only at the start, which makes this a "starts with" check
    // that does not search the rest of the message.
    EXPECT_EQ(message.rfind("new: ID=\"" + id + "\"", 0), 0u) << message;
    EXPECT_NE(message.find(" NAME=\"Say \\\"hi\\\" \\\\ there\""), std::string::npos) << message;
    EXPECT_NE(message.find(" APPLICATION_ID=\"" + desktop.entry("startup-notify") + "\""), std::string::npos) << message;
}

TEST_F(WorkspaceStartupNotificationTest, EntryThatDoesNotAskGetsNoAnnouncement) {
    desktop.clearRecords("startup-quiet");

    ASSERT_TRUE(launcher.launch(desktop.entry("startup-quiet"), {}).ok());

    // Waiting for the program's record comes first; an empty message list read before the program
    // ran would prove little.
    EXPECT_EQ(recordedStartupId("startup-quiet"), "unset");
    EXPECT_TRUE(listener->messages().empty());
}

TEST_F(WorkspaceStartupNotificationTest, ProgramThatCannotStartEndsItsAnnouncement) {
    LaunchResult result = launcher.launch(desktop.entry("startup-broken"), {});

    EXPECT_EQ(result.status, LaunchStatus::NotFound);
    auto messages = listener->messages();
    ASSERT_EQ(messages.size(), 2u);
    // The prefix `new: ID="` is 9 characters long, so the id starts at 9 and ends before the next
    // quote. For `new: ID="abc"` that quote is at 12, and 12 - 9 gives the 3 characters of abc.
    const std::string id = messages[0].substr(std::strlen("new: ID=\""), messages[0].find('"', 9) - 9);
    EXPECT_EQ(messages[0].rfind("new: ", 0), 0u);
    EXPECT_EQ(messages[1], "remove: ID=\"" + id + "\"");
}

TEST(WorkspaceStartupMessageTest, ValuesAreQuotedWithQuotesAndBackslashesEscaped) {
    struct Case {
        std::string kind;
        std::vector<std::pair<std::string, std::string>> fields;
        std::string text;
    } cases[] = {
        {"remove", {{"ID", "abc"}}, "remove: ID=\"abc\""},
        {"new", {{"ID", "a b"}, {"NAME", "say \"x\""}}, "new: ID=\"a b\" NAME=\"say \\\"x\\\"\""},
        {"new", {{"BIN", "c:\\bin"}}, "new: BIN=\"c:\\\\bin\""},
        {"new", {}, "new:"},
    };
    // The case without fields expects "new:" with no space after it: the space belongs to each
    // field, not to the kind.
    for (const auto& c : cases) EXPECT_EQ(startupMessage(c.kind, c.fields), c.text);
}

}  // namespace
}  // namespace lumo
