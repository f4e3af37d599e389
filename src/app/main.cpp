// lumo: the launcher. Started again with --toggle, it asks the running Lumo to
// show or hide its panel (for desktops whose own shortcut settings run it); with
// none running, that start becomes Lumo with its panel shown.

#include <QApplication>
#include <QTimer>

#include <glib-unix.h>
#include <malloc.h>
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/InterfaceLayout.h"
#include "app/RunningInstance.h"
#include "app/SettingsCommand.h"
#include "catalog/CatalogResources.h"
#include "shell/LMController.h"
#include "support/Preferences.h"
#include "support/RunLoop.h"
#include "ui/qt/OffscreenImageRenderer.h"
#include "ui/qt/OwnWindowIcon.h"
#include "ui/qt/QtRunLoop.h"
#include "ui/qt/SingleInstance.h"

namespace {

bool hasDisplay() {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform && *platform && std::strncmp(platform, "xcb", 3) != 0 && std::strncmp(platform, "wayland", 7) != 0)
        return true;  // offscreen and the like need no display
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wayland && *wayland);
}

// $LUMO_RESOURCE_DIR; else, for an installed Lumo, share/lumo beside its bin folder;
// else the source tree's resources (a Lumo run from its build folder).
std::string resourceFolder() {
    const char* fromEnvironment = std::getenv("LUMO_RESOURCE_DIR");
    if (fromEnvironment && *fromEnvironment) return fromEnvironment;
    std::error_code error;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    std::filesystem::path installed = self.parent_path().parent_path() / "share/lumo";
    if (!error && std::filesystem::exists(installed / "USExtendedKeycodes", error)) return installed.string();
    return LUMO_RESOURCE_DIR;
}

bool gQuitRequested = false;

// A polite end (SIGTERM from the session, SIGINT from a terminal) saves the preferences first.
// One that arrives while the start-up still runs is acted on once the loop runs. Not quit():
// Qt asks every window to close first, and one that declines would keep Lumo running.
gboolean quitOnSignal(gpointer) {
    gQuitRequested = true;
    QCoreApplication::exit(0);
    return G_SOURCE_CONTINUE;
}

}  // namespace

int main(int argc, char** argv) {
    const lumo::CommandLine command = lumo::CommandLine::parse(argc, argv);
    switch (command.action) {
        case lumo::CommandLine::Action::Help: std::fputs(lumo::usageText().c_str(), stdout); return 0;
        case lumo::CommandLine::Action::Version: std::fputs(lumo::versionText().c_str(), stdout); return 0;
        case lumo::CommandLine::Action::Unknown:
            std::fprintf(stderr, "lumo: %s\n%s", command.mistake.c_str(), lumo::usageText().c_str());
            return 2;
        case lumo::CommandLine::Action::Set: return lumo::runSetCommand(command.assignments, hasDisplay());
        case lumo::CommandLine::Action::Run:
        case lumo::CommandLine::Action::Toggle: break;
    }
    const bool toggle = command.action == lumo::CommandLine::Action::Toggle;
    if (!hasDisplay()) {
        std::fprintf(stderr, "lumo: no display. Lumo is a desktop program: start it inside an X11 session "
                             "(DISPLAY is not set).\n");
        return 1;
    }
    const std::string socketPath = lumo::SingleInstance::defaultSocketPath();
    if (toggle && lumo::SingleInstance::sendToRunning(socketPath, "toggle")) return 0;
    // A later start that opened the display would cost the user its connection and make
    // the X server and the compositor follow its windows, just as the running Lumo redraws
    // its panel for what the start brought (xcompmgr can leave that redraw unshown then).
    const std::vector<std::string> commandLine(argv, argv + argc);
    if (!toggle && !lumo::RunningInstance::holdsToolkitOptions(commandLine) && lumo::SingleInstance::isRunning(socketPath)) {
        const lumo::RunningInstance::FilesToOpen opened = lumo::RunningInstance::filesToOpen(commandLine);
        if (opened.noneThere) return 1;
        lumo::RunningInstance::sendToRunning(socketPath, opened.files);
        return opened.status;
    }
    // The icon queue's eight workers would each grow an allocation arena of their own,
    // every one holding freed room that the others cannot use; two arenas serve them
    // as well (they allocate a few times per icon).
    mallopt(M_ARENA_MAX, 2);
    // Caught from the very start: one arriving before the loop runs ends Lumo as soon as it does.
    g_unix_signal_add(SIGTERM, quitOnSignal, nullptr);
    g_unix_signal_add(SIGINT, quitOnSignal, nullptr);

    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Lumo"));
    app.setApplicationVersion(QStringLiteral(LUMO_VERSION));
    // Docks and the session find Lumo's entry (lumo.desktop) and its icon by this name.
    app.setDesktopFileName(QStringLiteral("lumo"));
    app.setQuitOnLastWindowClosed(false);

    std::vector<std::string> arguments;
    for (const QString& argument : QCoreApplication::arguments()) arguments.push_back(argument.toStdString());
    const lumo::RunningInstance::FilesToOpen opened = lumo::RunningInstance::filesToOpen(arguments);
    // Asked to open only files that are not there, Lumo has nothing to offer: no panel of faded icons.
    if (opened.noneThere) return 1;
    const std::vector<std::string>& files = opened.files;
    const int filesStatus = opened.status;
    lumo::SingleInstance instance(socketPath);
    if (!instance.claim()) {
        // A second start is a click on Lumo's icon, or files opened with Lumo: the running
        // Lumo shows its panel (or hides it) or offers the files to its applications.
        lumo::RunningInstance::sendToRunning(instance.socketPath(), files);
        return filesStatus;
    }

    lumo::installOffscreenImageRenderer();
    lumo::QtRunLoop loop;
    lumo::RunLoop::setMain(&loop);
    lumo::Preferences userDefaults(lumo::Preferences::defaultFilePath());
    lumo::Preferences::setStandard(&userDefaults);
    lumo::InterfaceLayout::registerDefaults(userDefaults);
#ifdef LUMO_GENERATED_RESOURCE_DIR
    lumo::addMadeResourceFolder(LUMO_GENERATED_RESOURCE_DIR);  // the documents made at build time
#endif
    lumo::setResourceFolder(resourceFolder());
    app.setWindowIcon(lumo::ownWindowIcon());

    int status = 0;
    {
        lumo::InterfaceLayout layout(userDefaults, resourceFolder());
        layout.awakeFromNib();
        layout.applicationWillFinishLaunching();
        lumo::RunningInstance running(layout.controller());
        instance.setMessageHandler([&running, &userDefaults](const std::string& message) {
            if (!lumo::applySetMessage(message, userDefaults)) running.handleMessage(message);
        });
        QTimer::singleShot(0, [&layout, &running, &files, toggle] {
            if (gQuitRequested) {
                QCoreApplication::exit(0);
                return;
            }
            layout.applicationDidFinishLaunching();
            if (!files.empty()) layout.controller().applicationOpenFiles(files);
            // The toggle found no Lumo to show: this start is that Lumo, and shows its panel,
            // unless a later start has had its say in the meantime.
            else if (toggle && !running.heardFromLaterStart() && !layout.controller().mainWindowIsVisible())
                layout.controller().showHideMainWindow();
        });
        status = app.exec();
        instance.setMessageHandler(nullptr);
        layout.applicationWillTerminate();
    }
    lumo::Preferences::setStandard(nullptr);
    lumo::RunLoop::setMain(nullptr);
    return status;
}
