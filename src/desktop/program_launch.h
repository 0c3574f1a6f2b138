#pragma once
// Starting a program, shortcut, batch file or folder at a path through `cmd /C start`.
//
// `start` is a built-in command of cmd, and cmd re-reads its command line before running it: it
// expands %VARIABLES% and treats & | < > ^ ( ) and quotes as its own syntax. A path put on that
// line could therefore run anything. The path never stands there: it reaches cmd in the child's
// environment variable QUORIN_LAUNCH_PATH, enclosed in double quotes, and the fixed line
//     cmd /V:ON /C start "" !QUORIN_LAUNCH_PATH!
// names it through delayed expansion. cmd expands !VARIABLE! only after it has parsed the line
// for commands, operators, escapes and %-variables, and never re-reads the value it inserts, so
// every character of the path stays a character of the one argument that `start` receives. The
// one character this cannot carry is the double quote, which would end the quoted argument for
// `start`; no Windows file name holds one, so a path with a quote is refused.

#include <optional>
#include <string>
#include <string_view>

#include "base/expected.h"
#include "platform/child_process.h"

namespace qd::desktop {

// The variable of the child's environment that carries the path.
inline constexpr std::string_view kLaunchPathVariable = "QUORIN_LAUNCH_PATH";

// The extension of the path's last component as written ("" for a name ending in a dot), or
// none when the component has no dot after its first character (or is ".." or ".").
std::optional<std::string_view> launch_extension(std::string_view path);

// The child that starts the path (already trimmed and checked).
platform::ChildCommand launch_command(std::string_view path);

// Trims the path (Unicode white space) and starts it. Answers "Aplicativo iniciado: <path>".
// Errors, in the order tested: "Caminho do executável não pode ser vazio"; "Caracteres ilegais
// detectados no comando" (line feed, carriage return, $ & ; < > ` | or a double quote);
// "Extensão de arquivo não permitida para execução: .<extension as written>" for an extension
// other than exe, lnk, bat or cmd; "Falha ao iniciar aplicativo: <process error text>".
Expected<std::string> launch_app(std::string_view path);

}  // namespace qd::desktop
