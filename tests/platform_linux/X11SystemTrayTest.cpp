// The tray tracker against a tray of the test's own on a private X server: a
// tray that comes, takes a window in, goes away and comes back.

#include "platform/linux/X11SystemTray.h"

#include <gtest/gtest.h>
#include <xcb/xcb.h>
#include <xcb/xcb_icccm.h>

#include <cstdlib>
#include <memory>
#include <optional>

#include "fakes/XvfbSession.h"
#include "fixtures/workspace/WorkspaceDesktop.h"

namespace lumo {
namespace {

using testing::XvfbSession;
using testing::pumpUntil;

// Creates the atom if it does not exist yet and gives XCB_NONE if no reply comes. It waits for the
// server, so requests sent earlier on the same connection have been handled when it returns.
xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    auto* reply = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::strlen(name), name), nullptr);
    xcb_atom_t out = reply ? reply->atom : XCB_NONE;
    std::free(reply);
    return out;
}

// A tray as a tray host runs one: it owns the selection, says so on the root
// window, and records the dock requests it gets.
class FakeTray {
public:
    // The window comes first because a selection is owned by a window, and the selection comes
    // before the announcement, so that whoever hears of the tray finds an owner when it looks.
    FakeTray() : _c(xcb_connect(nullptr, nullptr)) {
        _root = xcb_setup_roots_iterator(xcb_get_setup(_c)).data->root;
        window = xcb_generate_id(_c);
        const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_create_window(_c, XCB_COPY_FROM_PARENT, window, _root, 0, 0, 100, 24, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);
        xcb_atom_t selection = atom(_c, "_NET_SYSTEM_TRAY_S0");
        xcb_set_selection_owner(_c, window, selection, XCB_CURRENT_TIME);
        xcb_client_message_event_t announce{};
        announce.response_type = XCB_CLIENT_MESSAGE;
        announce.format = 32;
        announce.window = _root;
        // Waiting for this atom's reply also means the server has already recorded the new
        // selection owner. ATrayRunningBeforehandIsFoundAtOnce needs that, as it looks for the
        // tray without pumping events.
        announce.type = atom(_c, "MANAGER");
        // A MANAGER message carries a timestamp, the selection and the owner's window, in this
        // order; the remaining words stay zero from the initializer.
        announce.data.data32[0] = XCB_CURRENT_TIME;
        announce.data.data32[1] = selection;
        announce.data.data32[2] = window;
        // Reaches the clients that selected StructureNotify on the root window, which is how those
        // waiting for a tray learn of it.
        xcb_send_event(_c, 0, _root, XCB_EVENT_MASK_STRUCTURE_NOTIFY, reinterpret_cast<const char*>(&announce));
        // xcb buffers requests; without the flush the announcement could stay in this process
        // while the test waits for it.
        xcb_flush(_c);
    }
    // Closing the connection makes the server destroy the window and release the selection, just
    // as when a tray's program ends. The test uses this to make the tray go away.
    ~FakeTray() { xcb_disconnect(_c); }

    // The window of the next dock request, if one has come.
    std::optional<xcb_window_t> dockRequest() {
        // Takes events off the queue without blocking and drops those that are not dock requests.
        // In a tray opcode message, word 1 is the operation, where 0 asks for docking, and word 2
        // is the window to dock. The window is copied out before the event is freed.
        const xcb_atom_t opcode = atom(_c, "_NET_SYSTEM_TRAY_OPCODE");
        while (xcb_generic_event_t* event = xcb_poll_for_event(_c)) {
            std::optional<xcb_window_t> asked;
            if ((event->response_type & ~0x80) == XCB_CLIENT_MESSAGE) {
                auto* message = reinterpret_cast<xcb_client_message_event_t*>(event);
                if (message->type == opcode && message->data.data32[1] == 0) asked = message->data.data32[2];
            }
            std::free(event);
            if (asked) return asked;
        }
        return std::nullopt;
    }
    // Moving the client's window into the tray's own is what counts as docked; a request by itself
    // is not enough.
    void takeIn(xcb_window_t client) {
        xcb_reparent_window(_c, client, window, 0, 0);
        xcb_flush(_c);
    }
    xcb_connection_t* connection() { return _c; }

    xcb_window_t window = XCB_NONE;

private:
    xcb_connection_t* _c;
    xcb_window_t _root = XCB_NONE;
};

class X11SystemTrayTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!XvfbSession::available()) GTEST_SKIP() << "needs Xvfb";
        _x = std::make_unique<XvfbSession>(false);
        ASSERT_TRUE(_x->ok()) << _x->error();
        _client = xcb_connect(nullptr, nullptr);
    }
    void TearDown() override {
        // TearDown also runs when SetUp skipped or failed before connecting, and the pointer is
        // still null then. It runs before the members are destroyed, so the private server is
        // still there for the disconnect.
        if (_client) xcb_disconnect(_client);
    }
    xcb_window_t makeClientWindow() {
        xcb_window_t w = xcb_generate_id(_client);
        xcb_create_window(_client, XCB_COPY_FROM_PARENT, w, xcb_setup_roots_iterator(xcb_get_setup(_client)).data->root,
                          0, 0, 10, 10, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
        // The round trip makes sure the window exists on the server before the tracker and the
        // tray, which use other connections, refer to its id.
        std::free(xcb_get_input_focus_reply(_client, xcb_get_input_focus(_client), nullptr));
        return w;
    }

    std::unique_ptr<XvfbSession> _x;
    xcb_connection_t* _client = nullptr;
};

TEST_F(X11SystemTrayTest, ATrayThatComesTakesTheItemInAndOneThatGoesIsForgotten) {
    X11SystemTray tray;
    ASSERT_TRUE(tray.isConnected());
    int changes = 0;
    tray.setManagerChangedHandler([&] { ++changes; });
    EXPECT_EQ(tray.manager(), XCB_NONE);
    xcb_window_t client = makeClientWindow();
    EXPECT_FALSE(tray.requestDock(client, 24, 22, nullptr)) << "docked with no tray";

    auto first = std::make_unique<FakeTray>();
    ASSERT_TRUE(pumpUntil([&] { return tray.manager() == first->window; }, 5));
    // Each change of manager is told once: 1 when the tray comes, 2 when it goes, 3 when another
    // one comes.
    EXPECT_EQ(changes, 1);

    bool docked = false;
    ASSERT_TRUE(tray.requestDock(client, 24, 22, [&] { docked = true; }));
    std::optional<xcb_window_t> asked;
    // The lambda stores each answer in asked, so the request taken off the queue is still at hand
    // after the wait.
    ASSERT_TRUE(pumpUntil([&] { return (asked = first->dockRequest()).has_value(); }, 5));
    EXPECT_EQ(*asked, client);
    // The tray sizes the slot from the hints it finds: they must be there already.
    xcb_size_hints_t hints{};
    ASSERT_TRUE(xcb_icccm_get_wm_normal_hints_reply(first->connection(),
                                                    xcb_icccm_get_wm_normal_hints(first->connection(), client),
                                                    &hints, nullptr));
    EXPECT_EQ(hints.min_width, 24);
    EXPECT_EQ(hints.min_height, 22);
    EXPECT_FALSE(docked) << "shown before the tray took it in";
    first->takeIn(client);
    EXPECT_TRUE(pumpUntil([&] { return docked; }, 5));
    auto place = tray.rootGeometry(client);
    ASSERT_TRUE(place);
    // The window was made 10 wide; neither the 24x22 size hints nor the move into the tray has
    // resized it.
    EXPECT_EQ(place->width, 10);

    first.reset();  // the tray's program ends: its window goes
    ASSERT_TRUE(pumpUntil([&] { return tray.manager() == XCB_NONE; }, 5));
    EXPECT_EQ(changes, 2);

    FakeTray second;
    EXPECT_TRUE(pumpUntil([&] { return tray.manager() == second.window; }, 5));
    EXPECT_EQ(changes, 3);
}

TEST_F(X11SystemTrayTest, ATrayRunningBeforehandIsFoundAtOnce) {
    FakeTray running;
    X11SystemTray tray;
    // No pumpUntil here: the tracker must find the present owner while it is being built, since
    // the announcement was sent before it could listen.
    EXPECT_EQ(tray.manager(), running.window);
}

}  // namespace
}  // namespace lumo
