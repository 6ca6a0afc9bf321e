// What VBoxManage writes and VirtualBox logs, as versions 5.2 to 7.0 write
// them on Windows: CR LF line ends, the labels, spacing, quoting and line
// structure of VirtualBox's own printf formats. Paths, GUIDs, addresses and
// revision numbers are illustrative. The Russian answers are UTF-8 (a
// translation installed); everything else is ASCII, as the ANSI code page
// writes it.
#pragma once

namespace doctor::testdata::vbox {

// list-dhcpservers-6.0.txt
inline constexpr char kListDhcpservers60[] =
    "NetworkName:    HostInterfaceNetworking-VirtualBox Host-Only Ethernet Adapter #2\r\n"
    "IP:             192.168.99.6\r\n"
    "NetworkMask:    255.255.255.0\r\n"
    "lowerIPAddress: 192.168.99.100\r\n"
    "upperIPAddress: 192.168.99.254\r\n"
    "Enabled:        Yes\r\n"
    "\r\n";

// list-dhcpservers-6.1.txt
inline constexpr char kListDhcpservers61[] =
    "NetworkName:    HostInterfaceNetworking-VirtualBox Host-Only Ethernet Adapter #2\r\n"
    "Dhcpd IP:       192.168.99.6\r\n"
    "LowerIPAddress: 192.168.99.100\r\n"
    "UpperIPAddress: 192.168.99.254\r\n"
    "NetworkMask:    255.255.255.0\r\n"
    "Enabled:        Yes\r\n"
    "Global Configuration:\r\n"
    "    minLeaseTime:     default\r\n"
    "    defaultLeaseTime: default\r\n"
    "    maxLeaseTime:     default\r\n"
    "    Forced options:   None\r\n"
    "    Suppressed opts.: None\r\n"
    "        1/legacy: 255.255.255.0\r\n"
    "Groups:               None\r\n"
    "Individual Configs:   None\r\n";

// list-hostonlyifs-5.2.txt
inline constexpr char kListHostonlyifs52[] =
    "Name:            VirtualBox Host-Only Ethernet Adapter\r\n"
    "GUID:            f70a114c-7bc5-42a0-8134-8ffa71d10c26\r\n"
    "DHCP:            Disabled\r\n"
    "IPAddress:       192.168.56.1\r\n"
    "NetworkMask:     255.255.255.0\r\n"
    "IPV6Address:     fe80::7168:71eb:ab5f:71d2\r\n"
    "IPV6NetworkMaskPrefixLength: 64\r\n"
    "HardwareAddress: 0a:00:27:00:00:16\r\n"
    "MediumType:      Ethernet\r\n"
    "Wireless:        No\r\n"
    "Status:          Up\r\n"
    "VBoxNetworkName: HostInterfaceNetworking-VirtualBox Host-Only Ethernet Adapter\r\n"
    "\r\n"
    "Name:            VirtualBox Host-Only Ethernet Adapter #2\r\n"
    "GUID:            3b1d0c52-9d1e-4b7a-8f4e-2a6c5d7e8f90\r\n"
    "DHCP:            Disabled\r\n"
    "IPAddress:       192.168.99.1\r\n"
    "NetworkMask:     255.255.255.0\r\n"
    "IPV6Address:     fe80::b0c4:3d2e:9a11:5f07\r\n"
    "IPV6NetworkMaskPrefixLength: 64\r\n"
    "HardwareAddress: 0a:00:27:00:00:0c\r\n"
    "MediumType:      Ethernet\r\n"
    "Wireless:        No\r\n"
    "Status:          Up\r\n"
    "VBoxNetworkName: HostInterfaceNetworking-VirtualBox Host-Only Ethernet Adapter #2\r\n"
    "\r\n";

// list-hostonlyifs-6.0.txt
inline constexpr char kListHostonlyifs60[] =
    "Name:            VirtualBox Host-Only Ethernet Adapter\r\n"
    "GUID:            f70a114c-7bc5-42a0-8134-8ffa71d10c26\r\n"
    "DHCP:            Disabled\r\n"
    "IPAddress:       192.168.56.1\r\n"
    "NetworkMask:     255.255.255.0\r\n"
    "IPV6Address:     fe80::7168:71eb:ab5f:71d2\r\n"
    "IPV6NetworkMaskPrefixLength: 64\r\n"
    "HardwareAddress: 0a:00:27:00:00:16\r\n"
    "MediumType:      Ethernet\r\n"
    "Wireless:        No\r\n"
    "Status:          Up\r\n"
    "VBoxNetworkName: HostInterfaceNetworking-VirtualBox Host-Only Ethernet Adapter\r\n"
    "\r\n"
    "Name:            VirtualBox Host-Only Ethernet Adapter #2\r\n"
    "GUID:            3b1d0c52-9d1e-4b7a-8f4e-2a6c5d7e8f90\r\n"
    "DHCP:            Disabled\r\n"
    "IPAddress:       192.168.99.1\r\n"
    "NetworkMask:     255.255.255.0\r\n"
    "IPV6Address:     fe80::b0c4:3d2e:9a11:5f07\r\n"
    "IPV6NetworkMaskPrefixLength: 64\r\n"
    "HardwareAddress: 0a:00:27:00:00:0c\r\n"
    "MediumType:      Ethernet\r\n"
    "Wireless:        No\r\n"
    "Status:          Up\r\n"
    "VBoxNetworkName: HostInterfaceNetworking-VirtualBox Host-Only Ethernet Adapter #2\r\n"
    "\r\n";

// list-hostonlyifs-6.1-adapter-absent-from-GetAdaptersAddresses.txt
inline constexpr char kListHostonlyifs61AdapterAbsentFromGetadaptersaddresses[] =
    "Name:            VirtualBox Host-Only Ethernet Adapter #2\r\n"
    "GUID:            3b1d0c52-9d1e-4b7a-8f4e-2a6c5d7e8f90\r\n"
    "DHCP:            Disabled\r\n"
    "IPAddress:       192.168.99.1\r\n"
    "NetworkMask:     255.255.255.0\r\n"
    "IPV6Address:     fe80::b0c4:3d2e:9a11:5f07\r\n"
    "IPV6NetworkMaskPrefixLength: 64\r\n"
    "HardwareAddress: 0a:00:27:00:00:0c\r\n"
    "MediumType:      Ethernet\r\n"
    "Wireless:        No\r\n"
    "Status:          Up\r\n"
    "VBoxNetworkName: HostInterfaceNetworking-VirtualBox Host-Only Ethernet Adapter #2\r\n"
    "\r\n"
    "Name:            VirtualBox Host-Only Ethernet Adapter #3\r\n"
    "GUID:            9c2e4f61-0b7d-4e38-a1c5-6d8f0e2b4a73\r\n"
    "DHCP:            Disabled\r\n"
    "IPAddress:       0.0.0.0\r\n"
    "NetworkMask:     0.0.0.0\r\n"
    "IPV6Address:     \r\n"
    "IPV6NetworkMaskPrefixLength: 0\r\n"
    "HardwareAddress: 00:00:00:00:00:00\r\n"
    "MediumType:      Unknown\r\n"
    "Wireless:        No\r\n"
    "Status:          Unknown\r\n"
    "VBoxNetworkName: HostInterfaceNetworking-VirtualBox Host-Only Ethernet Adapter #3\r\n"
    "\r\n";

// list-hostonlyifs-6.1.txt
inline constexpr char kListHostonlyifs61[] =
    "Name:            VirtualBox Host-Only Ethernet Adapter\r\n"
    "GUID:            f70a114c-7bc5-42a0-8134-8ffa71d10c26\r\n"
    "DHCP:            Disabled\r\n"
    "IPAddress:       192.168.56.1\r\n"
    "NetworkMask:     255.255.255.0\r\n"
    "IPV6Address:     fe80::7168:71eb:ab5f:71d2\r\n"
    "IPV6NetworkMaskPrefixLength: 64\r\n"
    "HardwareAddress: 0a:00:27:00:00:16\r\n"
    "MediumType:      Ethernet\r\n"
    "Wireless:        No\r\n"
    "Status:          Up\r\n"
    "VBoxNetworkName: HostInterfaceNetworking-VirtualBox Host-Only Ethernet Adapter\r\n"
    "\r\n"
    "Name:            VirtualBox Host-Only Ethernet Adapter #2\r\n"
    "GUID:            3b1d0c52-9d1e-4b7a-8f4e-2a6c5d7e8f90\r\n"
    "DHCP:            Disabled\r\n"
    "IPAddress:       192.168.99.1\r\n"
    "NetworkMask:     255.255.255.0\r\n"
    "IPV6Address:     fe80::b0c4:3d2e:9a11:5f07\r\n"
    "IPV6NetworkMaskPrefixLength: 64\r\n"
    "HardwareAddress: 0a:00:27:00:00:0c\r\n"
    "MediumType:      Ethernet\r\n"
    "Wireless:        No\r\n"
    "Status:          Up\r\n"
    "VBoxNetworkName: HostInterfaceNetworking-VirtualBox Host-Only Ethernet Adapter #2\r\n"
    "\r\n";

// list-hostonlyifs-7.0-ru.txt
inline constexpr char kListHostonlyifs70Ru[] =
    "\xd0\x98\xd0\xbc\xd1\x8f:            VirtualBox Host-Only Ethernet Adapter #2\n"
    "GUID:            3b1d0c52-9d1e-4b7a-8f4e-2a6c5d7e8f90\n"
    "DHCP:            \xd0\x9e\xd1\x82\xd0\xba\xd0\xbb\xd1\x8e\xd1\x87\xd0\xb5\xd0\xbd\xd0\xbe\n"
    "IP \xd0\xb0\xd0\xb4\xd1\x80\xd0\xb5\xd1\x81:       192.168.99.1\n"
    "\xd0\xa1\xd0\xb5\xd1\x82\xd0\xb5\xd0\xb2\xd0\xb0\xd1\x8f \xd0\xbc\xd0\xb0\xd1\x81\xd0\xba\xd0\xb0:     255.255.255.0\n"
    "IPV6 \xd0\xb0\xd0\xb4\xd1\x80\xd0\xb5\xd1\x81:     fe80::b0c4:3d2e:9a11:5f07\n"
    "\xd0\x94\xd0\xbb\xd0\xb8\xd0\xbd\xd0\xb0 \xd0\xbf\xd1\x80\xd0\xb5\xd1\x84\xd0\xb8\xd0\xba\xd1\x81\xd0\xb0 \xd1\x81\xd0\xb5\xd1\x82\xd0\xb5\xd0\xb2\xd0\xbe\xd0\xb9 \xd0\xbc\xd0\xb0\xd1\x81\xd0\xba\xd0\xb8 IPV6: 64\n"
    "\xd0\x90\xd0\xbf\xd0\xbf\xd0\xb0\xd1\x80\xd0\xb0\xd1\x82\xd0\xbd\xd1\x8b\xd0\xb9 \xd0\xb0\xd0\xb4\xd1\x80\xd0\xb5\xd1\x81: 0a:00:27:00:00:0c\n"
    "\xd0\xa2\xd0\xb8\xd0\xbf \xd0\xbd\xd0\xbe\xd1\x81\xd0\xb8\xd1\x82\xd0\xb5\xd0\xbb\xd1\x8f:      Ethernet\n"
    "\xd0\x91\xd0\xb5\xd1\x81\xd0\xbf\xd1\x80\xd0\xbe\xd0\xb2\xd0\xbe\xd0\xb4\xd0\xbd\xd1\x8b\xd0\xb9:        \xd0\x9d\xd0\xb5\xd1\x82\n"
    "\xd0\xa1\xd1\x82\xd0\xb0\xd1\x82\xd1\x83\xd1\x81:          \xd0\x92\xd0\xba\xd0\xbb\xd1\x8e\xd1\x87\xd0\xb5\xd0\xbd\n"
    "\xd0\x98\xd0\xbc\xd1\x8f \xd1\x81\xd0\xb5\xd1\x82\xd0\xb8 VBox: HostInterfaceNetworking-VirtualBox Host-Only Ethernet Adapter #2\n"
    "\n";

// list-hostonlyifs-7.0.txt
inline constexpr char kListHostonlyifs70[] =
    "Name:            VirtualBox Host-Only Ethernet Adapter\r\n"
    "GUID:            f70a114c-7bc5-42a0-8134-8ffa71d10c26\r\n"
    "DHCP:            Disabled\r\n"
    "IPAddress:       192.168.56.1\r\n"
    "NetworkMask:     255.255.255.0\r\n"
    "IPV6Address:     fe80::7168:71eb:ab5f:71d2\r\n"
    "IPV6NetworkMaskPrefixLength: 64\r\n"
    "HardwareAddress: 0a:00:27:00:00:16\r\n"
    "MediumType:      Ethernet\r\n"
    "Wireless:        No\r\n"
    "Status:          Up\r\n"
    "VBoxNetworkName: HostInterfaceNetworking-VirtualBox Host-Only Ethernet Adapter\r\n"
    "\r\n"
    "Name:            VirtualBox Host-Only Ethernet Adapter #2\r\n"
    "GUID:            3b1d0c52-9d1e-4b7a-8f4e-2a6c5d7e8f90\r\n"
    "DHCP:            Disabled\r\n"
    "IPAddress:       192.168.99.1\r\n"
    "NetworkMask:     255.255.255.0\r\n"
    "IPV6Address:     fe80::b0c4:3d2e:9a11:5f07\r\n"
    "IPV6NetworkMaskPrefixLength: 64\r\n"
    "HardwareAddress: 0a:00:27:00:00:0c\r\n"
    "MediumType:      Ethernet\r\n"
    "Wireless:        No\r\n"
    "Status:          Up\r\n"
    "VBoxNetworkName: HostInterfaceNetworking-VirtualBox Host-Only Ethernet Adapter #2\r\n"
    "\r\n";

// list-vms-6.1.txt
inline constexpr char kListVms61[] =
    "\"default\" {5a7d2d3f-1d6e-4c4b-9a47-3f1f7e2b9c11}\r\n"
    "\"<inaccessible>\" {0b3c1e2d-8f44-4c53-9b1a-5d6e7f8a9b0c}\r\n";

// list-vms-7.0-ru.txt
inline constexpr char kListVms70Ru[] =
    "\"default\" {5a7d2d3f-1d6e-4c4b-9a47-3f1f7e2b9c11}\n"
    "\"<\xd0\xbd\xd0\xb5\xd0\xb4\xd0\xbe\xd1\x81\xd1\x82\xd1\x83\xd0\xbf\xd0\xbd\xd0\xbe>\" {0b3c1e2d-8f44-4c53-9b1a-5d6e7f8a9b0c}\n";

// showvminfo-machinereadable-6.1.txt
inline constexpr char kShowvminfoMachinereadable61[] =
    "name=\"default\"\r\n"
    "groups=\"/\"\r\n"
    "ostype=\"Linux 2.6 / 3.x / 4.x (64-bit)\"\r\n"
    "UUID=\"5a7d2d3f-1d6e-4c4b-9a47-3f1f7e2b9c11\"\r\n"
    "CfgFile=\"D:\\\\dt\\\\data\\\\storage\\\\machines\\\\default\\\\default\\\\default.vbox\"\r\n"
    "SnapFldr=\"D:\\\\dt\\\\data\\\\storage\\\\machines\\\\default\\\\default\\\\Snapshots\"\r\n"
    "LogFldr=\"D:\\\\dt\\\\data\\\\storage\\\\machines\\\\default\\\\default\\\\Logs\"\r\n"
    "hardwareuuid=\"5a7d2d3f-1d6e-4c4b-9a47-3f1f7e2b9c11\"\r\n"
    "memory=1024\r\n"
    "pagefusion=\"off\"\r\n"
    "vram=8\r\n"
    "cpuexecutioncap=100\r\n"
    "hpet=\"on\"\r\n"
    "cpu-profile=\"host\"\r\n"
    "chipset=\"piix3\"\r\n"
    "firmware=\"BIOS\"\r\n"
    "cpus=1\r\n"
    "pae=\"on\"\r\n"
    "longmode=\"on\"\r\n"
    "triplefaultreset=\"off\"\r\n"
    "apic=\"on\"\r\n"
    "x2apic=\"off\"\r\n"
    "nested-hw-virt=\"off\"\r\n"
    "cpuid-portability-level=0\r\n"
    "bootmenu=\"disabled\"\r\n"
    "boot1=\"dvd\"\r\n"
    "boot2=\"dvd\"\r\n"
    "boot3=\"disk\"\r\n"
    "boot4=\"none\"\r\n"
    "acpi=\"on\"\r\n"
    "ioapic=\"on\"\r\n"
    "biosapic=\"apic\"\r\n"
    "biossystemtimeoffset=0\r\n"
    "rtcuseutc=\"on\"\r\n"
    "hwvirtex=\"on\"\r\n"
    "nestedpaging=\"on\"\r\n"
    "largepages=\"on\"\r\n"
    "vtxvpid=\"on\"\r\n"
    "vtxux=\"on\"\r\n"
    "paravirtprovider=\"default\"\r\n"
    "effparavirtprovider=\"kvm\"\r\n"
    "VMState=\"poweroff\"\r\n"
    "VMStateChangeTime=\"2021-08-02T09:14:05.123000000\"\r\n"
    "graphicscontroller=\"vboxvga\"\r\n"
    "monitorcount=1\r\n"
    "accelerate3d=\"off\"\r\n"
    "accelerate2dvideo=\"off\"\r\n"
    "storagecontrollername0=\"SATA\"\r\n"
    "storagecontrollertype0=\"IntelAhci\"\r\n"
    "storagecontrollerinstance0=\"0\"\r\n"
    "storagecontrollermaxportcount0=\"30\"\r\n"
    "storagecontrollerportcount0=\"30\"\r\n"
    "storagecontrollerbootable0=\"on\"\r\n"
    "\"SATA-0-0\"=\"D:\\dt\\data\\storage\\machines\\default\\boot2docker.iso\"\r\n"
    "\"SATA-ImageUUID-0-0\"=\"c0a8e4f1-2b3c-4d5e-8f90-1a2b3c4d5e6f\"\r\n"
    "\"SATA-tempeject\"=\"off\"\r\n"
    "\"SATA-IsEjected\"=\"off\"\r\n"
    "\"SATA-1-0\"=\"D:\\dt\\data\\storage\\machines\\default\\disk.vmdk\"\r\n"
    "\"SATA-ImageUUID-1-0\"=\"7e6d5c4b-3a29-4180-9f7e-6d5c4b3a2918\"\r\n"
    "\"SATA-2-0\"=\"none\"\r\n"
    "natnet1=\"nat\"\r\n"
    "macaddress1=\"080027C5A1B2\"\r\n"
    "cableconnected1=\"on\"\r\n"
    "nic1=\"nat\"\r\n"
    "nictype1=\"82540EM\"\r\n"
    "nicspeed1=\"0\"\r\n"
    "mtu=\"0\"\r\n"
    "sockSnd=\"64\"\r\n"
    "sockRcv=\"64\"\r\n"
    "tcpWndSnd=\"64\"\r\n"
    "tcpWndRcv=\"64\"\r\n"
    "Forwarding(0)=\"ssh,tcp,127.0.0.1,54210,,22\"\r\n"
    "hostonlyadapter2=\"VirtualBox Host-Only Ethernet Adapter #2\"\r\n"
    "macaddress2=\"0800277F3D20\"\r\n"
    "cableconnected2=\"on\"\r\n"
    "nic2=\"hostonly\"\r\n"
    "nictype2=\"82540EM\"\r\n"
    "nicspeed2=\"0\"\r\n"
    "nic3=\"none\"\r\n"
    "nic4=\"none\"\r\n"
    "nic5=\"none\"\r\n"
    "nic6=\"none\"\r\n"
    "nic7=\"none\"\r\n"
    "nic8=\"none\"\r\n"
    "SharedFolderNameMachineMapping1=\"c/Users\"\r\n"
    "SharedFolderPathMachineMapping1=\"\\\\\\\\?\\\\c:\\\\Users\"\r\n";

// showvminfo-machinereadable-inaccessible-6.1.txt
inline constexpr char kShowvminfoMachinereadableInaccessible61[] =
    "name=\"<inaccessible>\"\r\n"
    "UUID=\"0b3c1e2d-8f44-4c53-9b1a-5d6e7f8a9b0c\"\r\n";

// showvminfo-unknown-vm-6.1.stderr.txt
inline constexpr char kShowvminfoUnknownVm61Stderr[] =
    "VBoxManage.exe: error: Could not find a registered machine named 'default'\r\n"
    "VBoxManage.exe: error: Details: code VBOX_E_OBJECT_NOT_FOUND (0x80bb0001), component VirtualBoxWrap, interface IVirtualBox, callee IUnknown\r\n"
    "VBoxManage.exe: error: Context: \"FindMachine(Bstr(VMNameOrUuid).raw(), machine.asOutParam())\" at line 2726 of file VBoxManageInfo.cpp\r\n";

// vbox-log-5.2-hyperv-root.txt
inline constexpr char kVboxLog52HypervRoot[] =
    "00:00:07.744305 Power up failed (vrc=VERR_SUPDRV_NO_RAW_MODE_HYPER_V_ROOT, rc=E_FAIL (0X80004005))\r\n";

// vbox-log-6.1-hyperv-no-vmx.txt
inline constexpr char kVboxLog61HypervNoVmx[] =
    "00:00:00.412345 VirtualBox VM 6.1.26 r145957 win.amd64 (Jul 29 2021 12:59:39) release log\r\n"
    "00:00:00.651900 HM: HMR3Init: Attempting fall back to NEM: VT-x is not available\r\n"
    "00:00:00.652000 VMSetError: F:\\tinderbox\\win-6.1\\src\\VBox\\VMM\\VMMR3\\NEMR3Native-win.cpp(1303) int __cdecl nemR3NativeInit(struct VM *,bool,bool); rc=VERR_NEM_NOT_AVAILABLE\r\n"
    "00:00:00.652010 VMSetError: WHvCapabilityCodeHypervisorPresent is FALSE! Make sure you have enabled the 'Windows Hypervisor Platform' feature.\r\n"
    "00:00:00.652020 VMSetError: F:\\tinderbox\\win-6.1\\src\\VBox\\VMM\\VMMR3\\HM.cpp(622) int __cdecl HMR3Init(struct VM *); rc=VERR_VMX_NO_VMX\r\n"
    "00:00:00.652030 VMSetError: VT-x is not available\r\n"
    "00:00:00.652100 ERROR [COM]: aRC=E_FAIL (0x80004005) aIID={872da645-4a9b-1727-bee2-5585105b9eed} aComponent={ConsoleWrap} aText={WHvCapabilityCodeHypervisorPresent is FALSE! Make sure you have enabled the 'Windows Hypervisor Platform' feature. (VERR_NEM_NOT_AVAILABLE).\r\n"
    "VT-x is not available (VERR_VMX_NO_VMX)}, preserve=false aResultDetail=-4009\r\n"
    "00:00:00.660000 Power up failed (vrc=VERR_VMX_NO_VMX, rc=E_FAIL (0X80004005))\r\n";

// vbox-log-6.1-intnet-flt-not-found.txt
inline constexpr char kVboxLog61IntnetFltNotFound[] =
    "00:00:01.095458 IntNet#0: szNetwork={HostInterfaceNetworking-VirtualBox Host-Only Ethernet Adapter #2} enmTrunkType=3 szTrunk={\\DEVICE\\{8E10EC3D-983E-44F2-BDB2-988294162627}} fFlags=0x8000 cbRecv=325632 cbSend=196608 fIgnoreConnectFailure=false\r\n"
    "00:00:01.095502 VMSetError: F:\\tinderbox\\win-6.1\\src\\VBox\\Devices\\Network\\DrvIntNet.cpp(1765) int __cdecl drvR3IntNetConstruct(struct PDMDRVINS *,struct CFGMNODE *,unsigned int); rc=VERR_INTNET_FLT_IF_NOT_FOUND\r\n"
    "00:00:01.095513 VMSetError: Failed to open/create the internal network 'HostInterfaceNetworking-VirtualBox Host-Only Ethernet Adapter #2'\r\n"
    "00:00:01.095544 VMSetError: Failed to attach the network LUN\r\n"
    "00:00:01.095554 PDM: Failed to construct 'e1000'/1! VERR_INTNET_FLT_IF_NOT_FOUND (-3600) - The networking interface to filter was not found.\r\n"
    "00:00:01.120000 Power up failed (vrc=VERR_INTNET_FLT_IF_NOT_FOUND, rc=E_FAIL (0X80004005))\r\n";

// vbox-log-6.1-vtx-disabled.txt
inline constexpr char kVboxLog61VtxDisabled[] =
    "00:00:00.412345 VirtualBox VM 6.1.26 r145957 win.amd64 (Jul 29 2021 12:59:39) release log\r\n"
    "00:00:00.651900 HM: HMR3Init: Attempting fall back to NEM: VT-x is disabled in the BIOS for all CPU modes\r\n"
    "00:00:00.652000 VMSetError: F:\\tinderbox\\win-6.1\\src\\VBox\\VMM\\VMMR3\\NEMR3Native-win.cpp(1303) int __cdecl nemR3NativeInit(struct VM *,bool,bool); rc=VERR_NEM_NOT_AVAILABLE\r\n"
    "00:00:00.652010 VMSetError: Not in a hypervisor partition (HVP=0)\r\n"
    "00:00:00.652020 VMSetError: F:\\tinderbox\\win-6.1\\src\\VBox\\VMM\\VMMR3\\HM.cpp(622) int __cdecl HMR3Init(struct VM *); rc=VERR_VMX_MSR_ALL_VMX_DISABLED\r\n"
    "00:00:00.652030 VMSetError: VT-x is disabled in the BIOS for all CPU modes\r\n"
    "00:00:00.652100 ERROR [COM]: aRC=E_FAIL (0x80004005) aIID={872da645-4a9b-1727-bee2-5585105b9eed} aComponent={ConsoleWrap} aText={Not in a hypervisor partition (HVP=0) (VERR_NEM_NOT_AVAILABLE).\r\n"
    "VT-x is disabled in the BIOS for all CPU modes (VERR_VMX_MSR_ALL_VMX_DISABLED)}, preserve=false aResultDetail=-4028\r\n"
    "00:00:00.660000 Power up failed (vrc=VERR_VMX_MSR_ALL_VMX_DISABLED, rc=E_FAIL (0X80004005))\r\n";

// vboxhardening-6.1-driver-not-loaded.txt
inline constexpr char kVboxhardening61DriverNotLoaded[] =
    "1a4.2aa0: supR3HardenedVmProcessInit: Opening vboxdrv stub...\r\n"
    "1a4.2aa0: Error opening VBoxDrvStub:  STATUS_OBJECT_NAME_NOT_FOUND\r\n"
    "1a4.2aa0: supR3HardenedWinReadErrorInfoDevice: NtCreateFile -> 0xc0000034\r\n"
    "1a4.2aa0: Error -101 in supR3HardenedWinReSpawn! (enmWhat=3)\r\n"
    "1a4.2aa0: NtCreateFile(\\Device\\VBoxDrvStub) failed: 0xc0000034 STATUS_OBJECT_NAME_NOT_FOUND (0 retries)\r\n"
    "\r\n"
    "Driver is probably stuck stopping/starting. Try 'sc.exe query vboxdrv' to get more information about its state. Rebooting may actually help.\r\n";

// vboxhardening-6.1-nonfatal-lines-of-a-good-start.txt
inline constexpr char kVboxhardening61NonfatalLinesOfAGoodStart[] =
    "2d8c.2d90: supR3HardenedWinVerifyCachePreload: Error 0xc0000034 opening '\\SystemRoot\\System32\\example.dll'.\r\n"
    "2d8c.2d90: supR3HardenedMonitor_LdrLoadDll: rejecting 'C:\\Program Files\\Example AV\\hook64.dll': rcNt=0xc0000190\r\n";

// version-5.2.txt
inline constexpr char kVersion52[] =
    "5.2.44r139111\r\n";

// version-6.0.txt
inline constexpr char kVersion60[] =
    "6.0.24r139119\r\n";

// version-6.1-debian.txt
inline constexpr char kVersion61Debian[] =
    "6.1.38_Debianr153438\n";

// version-6.1-ose.txt
inline constexpr char kVersion61Ose[] =
    "6.1.26_OSEr145957\n";

// version-6.1.txt
inline constexpr char kVersion61[] =
    "6.1.26r145957\r\n";

// version-7.0-beta.txt
inline constexpr char kVersion70Beta[] =
    "7.0.0_BETA1r153351\r\n";

// version-7.0.txt
inline constexpr char kVersion70[] =
    "7.0.10r158379\r\n";

}  // namespace doctor::testdata::vbox
