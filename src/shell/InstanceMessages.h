#pragma once
// The lines a later start of Lumo sends the running one over its single-instance
// socket, and how the running one reads them: "toggle" (`lumo --toggle`), "reopen"
// (Lumo started again, as from its icon in a dock or menu) and "open <file>"
// (`lumo FILE...`, one line per file). A file's bytes are written as they are
// except the control characters and "%", which are escaped as %XX, so that any
// file name fits on one line. Anything else on the socket is not one of ours.

#include <optional>
#include <string>

namespace lumo {

struct InstanceMessage {
    enum class Kind { Toggle, Reopen, Open };
    Kind kind = Kind::Reopen;
    std::string file;  // for Open: the file's path or address, as the later start gave it
};

inline constexpr const char* kToggleMessage = "toggle";
inline constexpr const char* kReopenMessage = "reopen";

// "open <escaped file>".
std::string openFileMessage(const std::string& file);
// The message of one line; nullopt for a line that is none of ours (an unknown word,
// an open with no file or with a broken escape).
std::optional<InstanceMessage> parseInstanceMessage(const std::string& line);

}  // namespace lumo
