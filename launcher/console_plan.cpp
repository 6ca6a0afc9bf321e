#include "launcher/console_plan.h"

namespace quayshell {

bool ConsoleWindowMatters(std::uint32_t processes) { return processes < 2; }

ConsoleUse ConsoleUseOf(const ConsoleFacts& console) {
  if (!ConsoleWindowMatters(console.processes)) return ConsoleUse::kSeen;
  const ConsoleWindowFacts& w = console.window;
  if (w.exists && (w.visible || w.pseudo_console)) return ConsoleUse::kSeen;
  if (w.exists || console.processes > 0) return ConsoleUse::kUnseen;
  return ConsoleUse::kNone;
}

namespace {

bool Redirected(const StdHandleFacts& h) { return h.value != 0 && !h.is_console; }

}  // namespace

bool WindowFactsMatter(const std::array<StdHandleFacts, 3>& handles) {
  for (const StdHandleFacts& h : handles) {
    if (!Redirected(h)) return true;
  }
  return false;
}

ShellStartPlan PlanShellStart(const std::array<StdHandleFacts, 3>& handles, ConsoleUse console,
                              bool window_station_visible) {
  bool any_redirected = false;
  for (const StdHandleFacts& h : handles) any_redirected = any_redirected || Redirected(h);
  const bool all_redirected = !WindowFactsMatter(handles);

  ShellStartPlan plan;
  if (console != ConsoleUse::kSeen && !window_station_visible && !all_redirected) {
    plan.refused = true;
    return plan;
  }
  if (console != ConsoleUse::kSeen && !all_redirected) {
    plan.new_console = true;
    return plan;
  }
  // Only console handles (or none): the shell shares the console and takes
  // its standard handles from it.
  if (!any_redirected) return plan;

  // A mix, or all redirected: every handle goes over explicitly. A console
  // handle of the new kind is a kernel handle and is listed like the others;
  // a pseudo-handle cannot be, and reaches the shell through the console
  // itself, which gives its inheritable handles to the processes it serves.
  plan.use_std_handles = true;
  for (std::size_t i = 0; i < handles.size(); ++i) {
    const StdHandleFacts& h = handles[i];
    plan.listed[i] = h.value != 0 && !(h.is_console && IsPseudoConsoleHandle(h.value));
  }
  return plan;
}

}  // namespace quayshell
