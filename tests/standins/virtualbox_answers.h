// VirtualBox 6.1's answers as VBoxManage writes them on Windows (CRLF line
// ends), shared by the VBoxManage stand-in and the tests that hand canned
// answers to it.
#pragma once

namespace standin {

// `VBoxManage list hostonlyifs` with the one adapter VirtualBox's installer
// creates, at docker-machine's default address.
inline constexpr char kHostOnlyAdapter[] =
    "Name:            VirtualBox Host-Only Ethernet Adapter\r\n"
    "GUID:            786f6276-656e-4074-8000-0a0027000000\r\n"
    "DHCP:            Disabled\r\n"
    "IPAddress:       192.168.99.1\r\n"
    "NetworkMask:     255.255.255.0\r\n"
    "IPV6Address:     fe80::a00:27ff:fe00:0\r\n"
    "IPV6NetworkMaskPrefixLength: 64\r\n"
    "HardwareAddress: 0a:00:27:00:00:00\r\n"
    "MediumType:      Ethernet\r\n"
    "Wireless:        No\r\n"
    "Status:          Up\r\n"
    "VBoxNetworkName: HostInterfaceNetworking-VirtualBox Host-Only Ethernet Adapter\r\n"
    "\r\n";

}  // namespace standin
