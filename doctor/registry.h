// Reading one text value of the registry's machine-wide part.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace doctor {

// REG_SZ or REG_EXPAND_SZ (unexpanded) value `name` of HKEY_LOCAL_MACHINE\key,
// read in the 64-bit view whatever the program's own width. nullopt when the
// key or value is missing or not a text; always on systems without a
// registry.
std::optional<std::string> ReadMachineText(std::string_view key, std::string_view name);

// REG_DWORD value `name` of HKEY_LOCAL_MACHINE\key, in the 64-bit view;
// nullopt when missing or of another type.
std::optional<std::uint32_t> ReadMachineNumber(std::string_view key, std::string_view name);

}  // namespace doctor
