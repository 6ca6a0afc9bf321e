// Reading one value of the registry's machine-wide part
// (HKEY_LOCAL_MACHINE), for programs that look up where something is
// installed.
//
// On Windows the registry's functions are looked up when a value is read,
// never imported, so the program starts with KERNEL32 and the C runtime
// alone: they are taken from kernel32 where it exports them, else from
// advapi32.dll, loaded from the system folder only (a DLL of that name
// planted beside the program is never loaded).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace nomadkit::sys {

// The REG_SZ or REG_EXPAND_SZ (unexpanded) value `name` of
// HKEY_LOCAL_MACHINE\key, read in the 64-bit view whatever the program's own
// width, up to its first NUL. nullopt when the key or the value is missing,
// is not a text or cannot be read, when the registry's functions cannot be
// found, and always on systems without a registry.
std::optional<std::string> ReadMachineText(std::string_view key, std::string_view name);

// The REG_DWORD value `name` of HKEY_LOCAL_MACHINE\key, in the 64-bit view;
// nullopt when missing, of another type or unreadable, as above.
std::optional<std::uint32_t> ReadMachineNumber(std::string_view key, std::string_view name);

}  // namespace nomadkit::sys
