// The facts of a Linux machine in the shape of the WMI classes that the system-information
// queries read. Only what an ordinary user may read is used: a fact that needs root (the
// BIOS serial number, the system slots) stays null, or its class has no instance.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <vector>

#include "platform/posix/code_page_posix.h"
#include "platform/posix/script_control_posix.h"
#include "runtime/text.h"

#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#endif

namespace px {
namespace {

namespace fs = std::filesystem;

class MachineFiles {
 public:
  explicit MachineFiles(std::string root) : m_root(std::move(root)) {}

  // The whole file, "" when it cannot be read.
  std::string read(std::string_view path) const {
    std::ifstream in(m_root + std::string(path), std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
  }
  // The first line without blanks around it, nothing when missing or empty.
  std::optional<std::string> line(std::string_view path) const {
    const std::string all = read(path);
    std::string first = all.substr(0, all.find('\n'));
    const std::size_t begin = first.find_first_not_of(" \t\r");
    if (begin == std::string::npos) return std::nullopt;
    first = first.substr(begin, first.find_last_not_of(" \t\r") - begin + 1);
    return cp936_from_utf8_lenient(first);
  }
  bool exists(std::string_view path) const {
    std::error_code ec;
    return fs::exists(m_root + std::string(path), ec);
  }
  // The names in a folder, sorted, so that "first" means the same on every run.
  std::vector<std::string> names(std::string_view folder) const {
    std::vector<std::string> out;
    std::error_code ec;
    for (fs::directory_iterator it(m_root + std::string(folder), ec), end; !ec && it != end;
         it.increment(ec)) {
      out.push_back(it->path().filename().string());
    }
    std::sort(out.begin(), out.end());
    return out;
  }

 private:
  std::string m_root;
};

void put(WmiInstance& instance, std::string_view name, const std::optional<std::string>& value) {
  if (value) instance[std::string(name)] = *value;
}

// The value of a "key: value" line (/proc/meminfo, with its " kB" unit dropped) or of a
// "key=value" line (/etc/os-release, without its quotes).
std::optional<std::string> field(const std::string& text, std::string_view key, char separator) {
  std::istringstream lines(text);
  for (std::string l; std::getline(lines, l);) {
    if (l.rfind(std::string(key) + separator, 0) != 0) continue;
    std::string value = l.substr(key.size() + 1);
    if (value.size() >= 3 && value.compare(value.size() - 3, 3, " kB") == 0)
      value.resize(value.size() - 3);
    const std::size_t begin = value.find_first_not_of(" \t\"");
    if (begin == std::string::npos) return std::string();
    value = value.substr(begin, value.find_last_not_of(" \t\"") - begin + 1);
    return cp936_from_utf8_lenient(value);
  }
  return std::nullopt;
}

void read_system(const MachineFiles& m, WmiFacts& f) {
  put(f["Win32_ComputerSystem"], "Name", m.line("/proc/sys/kernel/hostname"));
  const std::string meminfo = m.read("/proc/meminfo");
  WmiInstance& os = f["Win32_OperatingSystem"];
  const auto caption = field(m.read("/etc/os-release"), "PRETTY_NAME", '=');
  put(os, "Caption", caption);
  if (caption) os["Name"] = *caption + "|/|";
  os["OSType"] = "36";  // the CIM number of Linux
  os["CodeSet"] = "65001";
  put(os, "SizeStoredInPagingFiles", field(meminfo, "SwapTotal", ':'));
  put(os, "TotalVisibleMemorySize", field(meminfo, "MemTotal", ':'));
  put(f["Win32_LogicalMemoryConfiguration"], "TotalPhysicalMemory",
      field(meminfo, "MemTotal", ':'));
}

void read_firmware(const MachineFiles& m, WmiFacts& f) {
  if (!m.exists("/sys/class/dmi/id")) return;
  put(f["Win32_BaseBoard"], "Product", m.line("/sys/class/dmi/id/board_name"));
  WmiInstance& bios = f["Win32_BIOS"];
  const auto version = m.line("/sys/class/dmi/id/bios_version");
  put(bios, "Name", version);
  put(bios, "Caption", version);
  put(bios, "SMBIOSBIOSVersion", version);
  put(bios, "Manufacturer", m.line("/sys/class/dmi/id/bios_vendor"));
  put(bios, "SerialNumber", m.line("/sys/class/dmi/id/product_serial"));
  bios["PrimaryBIOS"] = "True";
}

void read_processor(const MachineFiles& m, WmiFacts& f) {
  WmiInstance& cpu = f["Win32_Processor"];
#if defined(__i386__) || defined(__x86_64__)
  // The processor's signature and feature flags, as Windows puts them together.
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) != 0) {
    char id[17];
    std::snprintf(id, sizeof id, "%08X%08X", edx, eax);
    cpu["ProcessorId"] = id;
  }
#endif
  const std::string cache = "/sys/devices/system/cpu/cpu0/cache/index0/";
  const auto level = m.line(cache + "level");
  if (!level) return;
  // The CIM numbers: levels from 3 (primary), types 3 instruction, 4 data, 5 unified.
  WmiInstance& c = f["Win32_CacheMemory"];
  c["Level"] = rt::int_text(rt::text_to_int(*level) + 2);
  const std::string type = m.line(cache + "type").value_or("");
  c["CacheType"] = type == "Instruction" ? "3"
                   : type == "Data"      ? "4"
                   : type == "Unified"   ? "5"
                                         : "2";
  const int ways = rt::text_to_int(m.line(cache + "ways_of_associativity").value_or(""));
  c["Associativity"] = ways == 1    ? "3"
                       : ways == 2  ? "4"
                       : ways == 4  ? "5"
                       : ways == 8  ? "7"
                       : ways == 16 ? "8"
                                    : "1";
}

void read_disk(const MachineFiles& m, WmiFacts& f) {
  for (const std::string& name : m.names("/sys/block")) {
    const std::string block = "/sys/block/" + name;
    // Loop, RAM and mapped devices have no device of their own.
    if (!m.exists(block + "/device")) continue;
    const std::int64_t bytes =
        static_cast<std::int64_t>(rt::text_to_number(m.line(block + "/size").value_or(""))) * 512;
    WmiInstance& disk = f["Win32_DiskDrive"];
    put(disk, "Model", m.line(block + "/device/model"));
    disk["MediaType"] =
        m.line(block + "/removable") == "1" ? "Removable Media" : "Fixed hard disk media";
    put(disk, "Manufacturer", m.line(block + "/device/vendor"));
    disk["Description"] = "磁盘驱动器";
    // The geometry that Windows reports for every disk: 255 heads of 63 sectors.
    disk["TotalHeads"] = "255";
    disk["SectorsPerTrack"] = "63";
    disk["TotalCylinders"] = rt::int_text(bytes / (255 * 63 * 512));
    disk["Size"] = rt::int_text(bytes);
    put(f["Win32_PhysicalMedia"], "SerialNumber", m.line(block + "/device/serial"));
    return;
  }
}

void read_sound(const MachineFiles& m, WmiFacts& f) {
  // " 0 [PCH            ]: HDA-Intel - HDA Intel PCH": the driver, then the card's name.
  const std::string cards = m.read("/proc/asound/cards");
  const std::size_t colon = cards.find("]: ");
  if (colon != std::string::npos) {
    const std::string line = cards.substr(colon + 3, cards.find('\n', colon) - colon - 3);
    const std::size_t dash = line.find(" - ");
    const std::string name =
        cp936_from_utf8_lenient(dash == std::string::npos ? line : line.substr(dash + 3));
    WmiInstance& sound = f["Win32_SoundDevice"];
    sound["Caption"] = sound["Description"] = sound["Name"] = name;
    if (dash != std::string::npos)
      sound["Manufacturer"] = cp936_from_utf8_lenient(line.substr(0, dash));
  }
}

void read_video(const MachineFiles& m, WmiFacts& f) {
  if (m.exists("/sys/class/drm/card0/device")) {
    // The kernel driver stands for the adapter's name; the mode of the first connected
    // output is the current resolution.
    WmiInstance& video = f["Win32_VideoController"];
    const auto driver = field(m.read("/sys/class/drm/card0/device/uevent"), "DRIVER", '=');
    put(video, "Caption", driver);
    put(video, "Description", driver);
    for (const std::string& connector : m.names("/sys/class/drm")) {
      const std::string at = "/sys/class/drm/" + connector;
      if (connector.rfind("card0-", 0) != 0 || m.line(at + "/status") != "connected") continue;
      const std::string mode = m.line(at + "/modes").value_or("");
      const std::size_t x = mode.find('x');
      if (x == std::string::npos) continue;
      video["CurrentHorizontalResolution"] = mode.substr(0, x);
      video["CurrentVerticalResolution"] = mode.substr(x + 1);
      break;
    }
  }
}

void read_cd(const MachineFiles& m, WmiFacts& f) {
  // "drive name:\t\tsr0": the first CD drive the kernel knows.
  const auto drive = field(m.read("/proc/sys/dev/cdrom/info"), "drive name", ':');
  if (drive && !drive->empty()) {
    const std::string name = drive->substr(0, drive->find_first_of(" \t"));
    WmiInstance& cd = f["Win32_CDROMDrive"];
    cd["Drive"] = "/dev/" + name;
    const std::string vendor = m.line("/sys/block/" + name + "/device/vendor").value_or("");
    const std::string model = m.line("/sys/block/" + name + "/device/model").value_or("");
    cd["Manufacturer"] = vendor;
    cd["Description"] = "CD-ROM 驱动器";
    cd["Caption"] = vendor.empty() ? model : vendor + " " + model;
  }
}

void read_network(const MachineFiles& m, WmiFacts& f) {
  for (const std::string& name : m.names("/sys/class/net")) {
    const std::string at = "/sys/class/net/" + name;
    // Type 1 is Ethernet (and wireless); the loopback is 772.
    if (m.line(at + "/type") != "1" || m.line(at + "/operstate") != "up") continue;
    const auto address = m.line(at + "/address");
    if (!address) continue;
    f["Win32_NetworkAdapterConfiguration"]["MACAddress"] = rt::ascii_upper(*address);
    return;
  }
}

}  // namespace

WmiFacts read_machine_facts(const std::string& root) {
  const MachineFiles m(root);
  WmiFacts f;
  read_system(m, f);
  read_firmware(m, f);
  read_processor(m, f);
  read_disk(m, f);
  read_sound(m, f);
  read_video(m, f);
  read_cd(m, f);
  read_network(m, f);
  return f;
}

}  // namespace px
