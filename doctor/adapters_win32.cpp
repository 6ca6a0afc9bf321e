#include "doctor/adapters.h"

#include <winsock2.h>
#include <ws2tcpip.h>
#include <iphlpapi.h>

#include <cstdint>
#include <vector>

#include "nomadkit/sys/system_library_win32.h"
#include "nomadkit/sys/wide.h"

namespace doctor {
namespace {

using GetAdaptersAddressesFn = ULONG(WINAPI*)(ULONG, ULONG, PVOID, PIP_ADAPTER_ADDRESSES, PULONG);

}  // namespace

std::vector<Adapter> ListAdapters() {
  std::vector<Adapter> out;
  // Loaded from the system folder when needed rather than through the
  // import table: a DLL of that name planted beside the program (a USB
  // stick is anyone's) would otherwise be loaded before main runs.
  HMODULE iphlpapi = nomadkit::sys::LoadSystemLibrary(L"iphlpapi.dll");
  if (iphlpapi == nullptr) return out;
  auto get_adapters = nomadkit::sys::Lookup<GetAdaptersAddressesFn>(iphlpapi, "GetAdaptersAddresses");
  if (get_adapters == nullptr) return out;
  ULONG size = 16 * 1024;
  std::vector<unsigned char> buf;
  ULONG rc = ERROR_BUFFER_OVERFLOW;
  // The list can grow between the two calls; a few tries are enough.
  for (int tries = 0; tries < 4 && rc == ERROR_BUFFER_OVERFLOW; ++tries) {
    buf.resize(size);
    rc = get_adapters(AF_INET, GAA_FLAG_SKIP_ANYCAST | GAA_FLAG_SKIP_MULTICAST | GAA_FLAG_SKIP_DNS_SERVER,
                              nullptr, reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buf.data()), &size);
  }
  if (rc != NO_ERROR) return out;
  for (auto* a = reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buf.data()); a != nullptr; a = a->Next) {
    if (a->IfType == IF_TYPE_SOFTWARE_LOOPBACK) continue;
    Adapter adapter;
    adapter.name = a->FriendlyName == nullptr ? "" : nomadkit::sys::Narrow(a->FriendlyName);
    adapter.description = a->Description == nullptr ? "" : nomadkit::sys::Narrow(a->Description);
    adapter.up = a->OperStatus == IfOperStatusUp;
    for (auto* u = a->FirstUnicastAddress; u != nullptr; u = u->Next) {
      if (u->Address.lpSockaddr == nullptr || u->Address.lpSockaddr->sa_family != AF_INET) continue;
      const auto* in = reinterpret_cast<const sockaddr_in*>(u->Address.lpSockaddr);
      // The field exists from Vista on: this program runs on Windows 7 and later.
      // The address in network order, read byte by byte (ntohl would bring
      // in ws2_32.dll for one call).
      const auto* b = reinterpret_cast<const unsigned char*>(&in->sin_addr);
      const std::uint32_t addr = std::uint32_t{b[0]} << 24 | std::uint32_t{b[1]} << 16 |
                                 std::uint32_t{b[2]} << 8 | b[3];
      adapter.networks.push_back({addr, static_cast<int>(u->OnLinkPrefixLength)});
    }
    if (!adapter.networks.empty()) out.push_back(std::move(adapter));
  }
  return out;
}

}  // namespace doctor
