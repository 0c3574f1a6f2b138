#include "platform/sim/programs.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>

#include "platform/environment.h"
#include "platform/powershell.h"
#include "platform/sim/state.h"

namespace qd::platform::sim::detail {

std::optional<std::string> registry_key(std::string_view key) {
  std::string upper = upper_ascii(key);
  for (std::string_view hive : {"HKCU\\", "HKEY_CURRENT_USER\\"}) {
    if (upper.starts_with(hive)) return "HKCU\\" + upper.substr(hive.size());
  }
  return std::nullopt;
}

ScriptOutcome not_served(const Invocation& invocation, const std::string& why) {
  std::string shown;
  for (const auto& argument : invocation.arguments) {
    shown += ' ';
    shown += argument.substr(0, 120);
  }
  const std::string line =
      "simulated desktop: " + invocation.program + ":" + shown + ": " + why + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
  return {1, ""};
}

namespace {

std::optional<std::string> option_value(const std::vector<std::string>& arguments,
                                        std::string_view option) {
  for (std::size_t i = 2; i + 1 < arguments.size(); ++i) {
    if (lower_ascii(arguments[i]) == option) return arguments[i + 1];
  }
  return std::nullopt;
}

bool has_flag(const std::vector<std::string>& arguments, std::string_view flag) {
  return std::any_of(arguments.begin() + 2, arguments.end(),
                     [&](const std::string& a) { return lower_ascii(a) == flag; });
}

}  // namespace

ScriptOutcome run_reg(const Invocation& invocation) {
  const auto& args = invocation.arguments;
  const std::string operation = args.empty() ? "" : lower_ascii(args[0]);
  if ((operation != "add" && operation != "delete" && operation != "query") || args.size() < 2) {
    return not_served(invocation, "only reg add, reg delete and reg query are simulated");
  }
  const auto key = registry_key(args[1]);
  if (!key) return not_served(invocation, "only HKEY_CURRENT_USER is simulated");
  const auto name = option_value(args, "/v");
  if (!name) return not_served(invocation, "only values (/v) are simulated");
  if (operation != "query" && !has_flag(args, "/f"))
    return not_served(invocation, "the confirmation prompt (no /f) is not simulated");

  State& s = state();
  std::lock_guard lock(s.mutex);
  if (operation == "query") {
    // Windows' layout: a blank line, the key as written, then the value's line indented by four
    // spaces with its fields four spaces apart. A missing value ends with 1 and says so on
    // standard error.
    const auto found_key = s.registry.find(*key);
    if (found_key == s.registry.end()) return {1, ""};
    const auto found = found_key->second.find(upper_ascii(*name));
    if (found == found_key->second.end()) return {1, ""};
    const auto& [stored_name, value] = found->second;
    return {0, "\r\n" + args[1] + "\r\n    " + stored_name + "    " + value.type + "    " +
                   value.data + "\r\n\r\n"};
  }
  if (s.registry_read_only) return {1, ""};  // "ERROR: Access is denied." goes to standard error
  auto& values = s.registry[*key];
  const std::string value_key = upper_ascii(*name);
  if (operation == "add") {
    RegistryValue value{option_value(args, "/t").value_or("REG_SZ"),
                        option_value(args, "/d").value_or("")};
    values[value_key] = {*name, value};
    s.log.registry_writes.add({"add", args[1], *name, value.data});
  } else {
    if (!values.erase(value_key)) return {1, ""};  // "unable to find the specified ... value"
    s.log.registry_writes.add({"delete", args[1], *name, ""});
  }
  return {0, "The operation completed successfully.\r\n\r\n"};
}

namespace {

// The value of a !NAME! token as cmd's delayed expansion reads it: the child's added variables
// over the dock's own environment.
std::optional<std::string> delayed_value(const Invocation& invocation, std::string_view token) {
  if (token.size() < 3 || token.front() != '!' || token.back() != '!') return std::nullopt;
  const std::string name(token.substr(1, token.size() - 2));
  for (const auto& variable : invocation.environment) {
    if (upper_ascii(variable.name) == upper_ascii(name)) return variable.value;
  }
  return get_environment_variable(name);
}

}  // namespace

ScriptOutcome run_cmd(const Invocation& invocation) {
  const auto& args = invocation.arguments;
  if (args.size() == 4 && lower_ascii(args[0]) == "/c" && lower_ascii(args[1]) == "start" &&
      args[2].empty()) {
    return {0, ""};  // the launch log holds what was started
  }
  // cmd /V:ON /C start "" !NAME!: the variable's value, inserted after cmd has parsed the line,
  // is what `start` reads; it starts one program when that is one double-quoted path.
  if (args.size() == 5 && upper_ascii(args[0]) == "/V:ON" && lower_ascii(args[1]) == "/c" &&
      lower_ascii(args[2]) == "start" && args[3].empty()) {
    const auto value = delayed_value(invocation, args[4]);
    if (value && value->size() >= 3 && value->front() == '"' && value->back() == '"' &&
        value->find('"', 1) == value->size() - 1) {
      return {0, ""};
    }
    return not_served(invocation, "start must receive exactly one double-quoted path");
  }
  return not_served(invocation, "only cmd [/V:ON] /C start \"\" <path> is simulated");
}

ScriptOutcome run_wsl(const Invocation& invocation) {
  const auto& args = invocation.arguments;
  if (args.size() == 2 && args[0] == "-l" && args[1] == "-q") {
    State& s = state();
    std::lock_guard lock(s.mutex);
    return {0, s.wsl_output.value_or("")};
  }
  return not_served(invocation, "only wsl.exe -l -q is simulated");
}

ScriptOutcome run_msiexec(const Invocation& invocation) {
  const auto& args = invocation.arguments;
  if (args.size() >= 2 && lower_ascii(args[0]) == "/i") {
    std::error_code error;
    // 1619: the installation package could not be opened.
    return {std::filesystem::is_regular_file(map_windows_path(args[1]), error) ? 0u : 1619u, ""};
  }
  return not_served(invocation, "only msiexec /i <package> is simulated");
}

ScriptOutcome run_installer(const Invocation&) { return {0, ""}; }

ScriptOutcome run_powershell_host(const Invocation& invocation) {
  const auto& args = invocation.arguments;
  auto command = std::find_if(args.begin(), args.end(),
                              [](const std::string& a) { return lower_ascii(a) == "-command"; });
  if (command == args.end() || command + 1 == args.end()) {
    return not_served(invocation, "PowerShell without -Command is not simulated");
  }
  std::string script;
  for (auto part = command + 1; part != args.end(); ++part) {
    if (!script.empty()) script += ' ';
    script += *part;
  }

  ScriptRun run;
  run.script = script;
  run.arguments = args;
  run.environment = invocation.environment;
  run.creation_flags = invocation.creation_flags;
  run.waited = invocation.waited;
  run.time_limit = invocation.time_limit;
  ScriptHandler handler;
  {
    State& s = state();
    std::lock_guard lock(s.mutex);
    for (const auto& [text, serve] : s.script_handlers) {
      if (text == script) {
        handler = serve;
        break;
      }
    }
  }
  if (!handler) {
    return not_served(invocation,
                      "no handler serves this PowerShell script; every script the "
                      "program carries needs one (platform/sim/script_handlers)");
  }
  return handler(run);
}

}  // namespace qd::platform::sim::detail
