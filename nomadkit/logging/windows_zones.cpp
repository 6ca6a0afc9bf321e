#include "nomadkit/logging/windows_zones.h"

namespace nomadkit::logging {

namespace {

struct ZoneNames {
  std::string_view key;
  std::string_view standard;
  std::string_view daylight;
};

// Zones whose abbreviations are well established; others print the offset.
constexpr ZoneNames kZones[] = {
    {"UTC", "UTC", "UTC"},
    {"Coordinated Universal Time", "UTC", "UTC"},
    {"GMT Standard Time", "GMT", "BST"},
    {"Greenwich Standard Time", "GMT", "GMT"},
    {"W. Europe Standard Time", "CET", "CEST"},
    {"Central Europe Standard Time", "CET", "CEST"},
    {"Romance Standard Time", "CET", "CEST"},
    {"Central European Standard Time", "CET", "CEST"},
    {"W. Central Africa Standard Time", "WAT", "WAT"},
    {"E. Europe Standard Time", "EET", "EEST"},
    {"FLE Standard Time", "EET", "EEST"},
    {"GTB Standard Time", "EET", "EEST"},
    {"Egypt Standard Time", "EET", "EEST"},
    {"Kaliningrad Standard Time", "EET", "EET"},
    {"South Africa Standard Time", "SAST", "SAST"},
    {"Israel Standard Time", "IST", "IDT"},
    {"Russian Standard Time", "MSK", "MSK"},
    {"India Standard Time", "IST", "IST"},
    {"China Standard Time", "CST", "CST"},
    {"Taipei Standard Time", "CST", "CST"},
    {"Tokyo Standard Time", "JST", "JST"},
    {"Korea Standard Time", "KST", "KST"},
    {"Singapore Standard Time", "SGT", "SGT"},
    {"W. Australia Standard Time", "AWST", "AWST"},
    {"Cen. Australia Standard Time", "ACST", "ACDT"},
    {"AUS Central Standard Time", "ACST", "ACST"},
    {"AUS Eastern Standard Time", "AEST", "AEDT"},
    {"E. Australia Standard Time", "AEST", "AEST"},
    {"Tasmania Standard Time", "AEST", "AEDT"},
    {"New Zealand Standard Time", "NZST", "NZDT"},
    {"Hawaiian Standard Time", "HST", "HST"},
    {"Alaskan Standard Time", "AKST", "AKDT"},
    {"Pacific Standard Time", "PST", "PDT"},
    {"Mountain Standard Time", "MST", "MDT"},
    {"US Mountain Standard Time", "MST", "MST"},
    {"Central Standard Time", "CST", "CDT"},
    {"Canada Central Standard Time", "CST", "CST"},
    {"Eastern Standard Time", "EST", "EDT"},
    {"US Eastern Standard Time", "EST", "EDT"},
    {"Atlantic Standard Time", "AST", "ADT"},
    {"Newfoundland Standard Time", "NST", "NDT"},
};

}  // namespace

std::string_view WindowsZoneAbbreviation(std::string_view key, bool daylight) {
  for (const ZoneNames& z : kZones) {
    if (z.key == key) return daylight ? z.daylight : z.standard;
  }
  return {};
}

}  // namespace nomadkit::logging
