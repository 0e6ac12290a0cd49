// The sizes of the records this back end hands to Windows, as the Windows SDK defines
// them for 32-bit programs. The headers of the cross compiler are not Windows' own, and
// Wine accepts records that Windows would refuse, so a wrong size would only show on a
// real machine: it fails the build here instead. The tray's record is checked in
// tray_win32.cpp.
#include <winsock2.h>
#include <ws2tcpip.h>
#include <iphlpapi.h>
#include <windows.h>
#include <commctrl.h>
#include <commdlg.h>
#include <tlhelp32.h>
#include <oaidl.h>

#if defined(__i386__) || defined(_M_IX86)
// Files and processes.
static_assert(sizeof(WIN32_FIND_DATAW) == 592);
static_assert(sizeof(WIN32_FILE_ATTRIBUTE_DATA) == 36);
static_assert(sizeof(PROCESSENTRY32W) == 556);
static_assert(sizeof(STARTUPINFOW) == 68);
static_assert(sizeof(PROCESS_INFORMATION) == 16);
static_assert(sizeof(TOKEN_USER) == 8);
static_assert(sizeof(SYSTEMTIME) == 16);
// Network.
static_assert(sizeof(WSADATA) == 400);
static_assert(sizeof(addrinfo) == 32);
static_assert(sizeof(sockaddr_in) == 16);
static_assert(sizeof(fd_set) == 260);
static_assert(sizeof(timeval) == 8);
static_assert(sizeof(IP_ADAPTER_ADDRESSES) == 376);
static_assert(sizeof(IP_ADAPTER_UNICAST_ADDRESS) == 48);
// Windows, controls and dialogs.
static_assert(sizeof(WNDCLASSEXW) == 48);
static_assert(sizeof(MSG) == 28);
static_assert(sizeof(RECT) == 16);
static_assert(sizeof(POINT) == 8);
static_assert(sizeof(PAINTSTRUCT) == 64);
static_assert(sizeof(BITMAP) == 24);
static_assert(sizeof(INITCOMMONCONTROLSEX) == 8);
static_assert(sizeof(NMHDR) == 12);
static_assert(sizeof(NMLISTVIEW) == 44);
static_assert(sizeof(TVINSERTSTRUCTW) == 68);
static_assert(sizeof(TVITEMW) == 40);
static_assert(sizeof(LVITEMW) == 60);
static_assert(sizeof(LVCOLUMNW) == 44);
static_assert(sizeof(TCITEMW) == 28);
static_assert(sizeof(OPENFILENAMEW) == 88);
// Late-bound calls.
static_assert(sizeof(VARIANT) == 16);
static_assert(sizeof(DISPPARAMS) == 16);
static_assert(sizeof(EXCEPINFO) == 32);
static_assert(sizeof(SAFEARRAY) == 24);
static_assert(sizeof(IID) == 16);
#endif
