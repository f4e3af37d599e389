#pragma once
// What came of asking the desktop to open or show something, with the reason the
// user reads when nothing happened: no program is set for it, or one failed.

#include <string>
#include <utility>

namespace lumo {

enum class OpenStatus { Opened, NoApplication, Failed };

struct OpenResult {
    OpenStatus status = OpenStatus::Opened;
    std::string reason;  // one sentence for the user; empty when opened

    bool ok() const { return status == OpenStatus::Opened; }
    static OpenResult opened() { return {}; }
    static OpenResult noApplication(std::string why) { return {OpenStatus::NoApplication, std::move(why)}; }
    static OpenResult failed(std::string why) { return {OpenStatus::Failed, std::move(why)}; }
};

}  // namespace lumo
