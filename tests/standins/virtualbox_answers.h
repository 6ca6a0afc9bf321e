// VirtualBox 6.1's answers as VBoxManage writes them on Windows (CR LF line
// ends, the adapter's Windows instance GUID), shared by the VBoxManage
// stand-in and the tests that hand canned answers to it.
#pragma once

namespace standin {

// `VBoxManage list hostonlyifs` with the one adapter VirtualBox's installer
// creates, at docker-machine's default address.
inline constexpr char kHostOnlyAdapter[] =
    "Name:            VirtualBox Host-Only Ethernet Adapter\r\n"
    "GUID:            f70a114c-7bc5-42a0-8134-8ffa71d10c26\r\n"
    "DHCP:            Disabled\r\n"
    "IPAddress:       192.168.99.1\r\n"
    "NetworkMask:     255.255.255.0\r\n"
    "IPV6Address:     fe80::7168:71eb:ab5f:71d2\r\n"
    "IPV6NetworkMaskPrefixLength: 64\r\n"
    "HardwareAddress: 0a:00:27:00:00:16\r\n"
    "MediumType:      Ethernet\r\n"
    "Wireless:        No\r\n"
    "Status:          Up\r\n"
    "VBoxNetworkName: HostInterfaceNetworking-VirtualBox Host-Only Ethernet Adapter\r\n"
    "\r\n";

// A second adapter, at VirtualBox's own default address.
inline constexpr char kSecondHostOnlyAdapter[] =
    "Name:            VirtualBox Host-Only Ethernet Adapter #2\r\n"
    "GUID:            3b1d0c52-9d1e-4b7a-8f4e-2a6c5d7e8f90\r\n"
    "DHCP:            Disabled\r\n"
    "IPAddress:       192.168.56.1\r\n"
    "NetworkMask:     255.255.255.0\r\n"
    "IPV6Address:     fe80::b0c4:3d2e:9a11:5f07\r\n"
    "IPV6NetworkMaskPrefixLength: 64\r\n"
    "HardwareAddress: 0a:00:27:00:00:0c\r\n"
    "MediumType:      Ethernet\r\n"
    "Wireless:        No\r\n"
    "Status:          Up\r\n"
    "VBoxNetworkName: HostInterfaceNetworking-VirtualBox Host-Only Ethernet Adapter #2\r\n"
    "\r\n";

// "showvminfo NAME" of a name VirtualBox does not know: its three lines on
// standard error, exit code 1.
inline constexpr char kUnknownMachineError[] =
    "VBoxManage.exe: error: Could not find a registered machine named '%s'\r\n"
    "VBoxManage.exe: error: Details: code VBOX_E_OBJECT_NOT_FOUND (0x80bb0001), component VirtualBoxWrap, "
    "interface IVirtualBox, callee IUnknown\r\n"
    "VBoxManage.exe: error: Context: \"FindMachine(Bstr(VMNameOrUuid).raw(), machine.asOutParam())\" at line 2726 "
    "of file VBoxManageInfo.cpp\r\n";

}  // namespace standin
