#include "platform/posix/script_control_posix.h"

#include <cmath>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "runtime/text.h"

namespace px {
namespace {

// How a line's value is made from the instance, as GetTrait's expression for it does.
struct Line {
  std::string_view label;
  std::string_view property;
  double divisor = 0;            // not 0: Round(property / divisor)
  std::string_view suffix = {};  // appended after the value
  std::string_view second = {};  // a property appended after the suffix
};

struct Trait {
  std::string_view selector;
  std::string_view wmi_class;
  std::span<const Line> lines;
};

constexpr double kKb = 1024;
constexpr double kMb = 1024.0 * 1024;
constexpr double kGb = 1024.0 * 1024 * 1024;

constexpr Line kBios[] = {
    {"BIOS.版本号:", "Name"},           {"BIOS.制造商:", "Manufacturer"},
    {"BIOS.安装日期:", "InstallDate"},  {"BIOS.标题:", "Caption"},
    {"BIOS.序列号:", "SerialNumber"},   {"BIOS.SMBIOS的BIOS版本:", "SMBIOSBIOSVersion"},
    {"BIOS.基本的BIOS:", "PrimaryBIOS"}};
constexpr Line kDisk[] = {{"硬盘.型号:", "Model"},
                          {"硬盘.介质类型:", "MediaType"},
                          {"硬盘.制造商:", "Manufacturer"},
                          {"硬盘.描述:", "Description"},
                          {"硬盘.磁头柱面数:", "TotalCylinders"},
                          {"硬盘.磁头数:", "TotalHeads"},
                          {"硬盘.磁道扇区:", "SectorsPerTrack"},
                          {"硬盘.大小:", "Size", kGb, "GB"}};
constexpr Line kDiskSerial[] = {{"硬盘.序列号:", "SerialNumber"}};
constexpr Line kCpu[] = {{"CPU.序列号:", "ProcessorId"}};
constexpr Line kSound[] = {{"声卡.型号:", "Caption"},
                           {"声卡.描述:", "Description"},
                           {"声卡.名称:", "Name"},
                           {"声卡.制造商:", "Manufacturer"}};
constexpr Line kVideo[] = {
    {"显卡.型号:", "Caption"},
    {"显卡.当前屏幕分辨率:", "CurrentHorizontalResolution", 0, "×", "CurrentVerticalResolution"},
    {"显卡.视频构架:", "VideoArchitecture"},
    {"显卡.存储器类型:", "VideoMemoryType"},
    {"显卡.显存:", "AdapterRAM", kMb, "MB"},
    {"显卡.当前位像素:", "CurrentBitsPerPixel"},
    {"显卡.名称:", "Description"},
    {"显卡.最大刷新率:", "MaxRefreshRate"},
    {"显卡.最低刷新率:", "MinRefreshRate"},
    {"显卡.适配器DAC类型:", "AdapterDACType"},
    {"显卡.视频处理器型号:", "VideoProcessor"}};
constexpr Line kName[] = {{"", "Name"}};
constexpr Line kOs[] = {{"操作系统.名称及位置:", "Name"},
                        {"操作系统.类型:", "OSType"},
                        {"操作系统.代码集:", "CodeSet"},
                        {"操作系统.安装日期:", "InstallDate"},
                        {"操作系统.分页文件大小:", "SizeStoredInPagingFiles"},
                        {"操作系统.名称:", "Caption"},
                        {"操作系统.内存大小:", "TotalVisibleMemorySize", kKb, "MB"}};
constexpr Line kBoard[] = {{"主板.型号:", "Product"}};
constexpr Line kMemory[] = {{"内存.大小:", "TotalPhysicalMemory", kKb, "MB"}};
constexpr Line kMac[] = {{"", "MACAddress"}};
constexpr Line kCd[] = {{"光驱.盘符:", "Drive"},
                        {"光驱.类型:", "Manufacturer"},
                        {"光驱.描述:", "Description"},
                        {"光驱.厂家及型号:", "Caption"}};
constexpr Line kCache[] = {{"高速缓存.级别:", "Level"},
                           {"高速缓存.写入策略:", "WritePolicy"},
                           {"高速缓存.正确的错误:", "ErrorCorrectType"},
                           {"高速缓存.缓存类型:", "CacheType"},
                           {"高速缓存.结合力:", "Associativity"},
                           {"高速缓存.更换政策:", "ReplacementPolicy"}};
constexpr Line kSlot[] = {{"系统插槽.名称:", "SlotDesignation"},
                          {"系统插槽.最大数据宽度:", "MaxDataWidth"}};

constexpr Trait kTraits[] = {
    {"BIOS", "Win32_BIOS", kBios},
    {"硬盘", "Win32_DiskDrive", kDisk},
    {"硬盘序列号", "Win32_PhysicalMedia", kDiskSerial},
    {"CPUID", "Win32_Processor", kCpu},
    {"声卡", "Win32_SoundDevice", kSound},
    {"显卡", "Win32_VideoController", kVideo},
    {"计算机名", "Win32_ComputerSystem", kName},
    {"操作系统", "Win32_OperatingSystem", kOs},
    {"主板", "Win32_BaseBoard", kBoard},
    {"内存", "Win32_LogicalMemoryConfiguration", kMemory},
    {"MAC", "Win32_NetworkAdapterConfiguration", kMac},
    {"光驱", "Win32_CDROMDrive", kCd},
    {"高速缓存", "Win32_CacheMemory", kCache},
    {"系统插槽", "Win32_SystemSlot", kSlot},
};

const std::string* property(const WmiInstance& instance, std::string_view name) {
  const auto it = instance.find(name);
  return it == instance.end() ? nullptr : &it->second;
}

// Round(value / divisor) as text; a null value stays null and gives nothing. The default
// rounding mode takes a half to the even number, as the script's Round does.
std::string rounded_quotient(const std::string* value, double divisor) {
  if (value == nullptr) return {};
  const double q = std::nearbyint(rt::text_to_number(*value) / divisor);
  return rt::int_text(static_cast<std::int64_t>(q));
}

std::string line_text(const WmiInstance& instance, const Line& line) {
  const std::string* value = property(instance, line.property);
  std::string text(line.label);
  text += line.divisor != 0 ? rounded_quotient(value, line.divisor) : (value ? *value : "");
  text += line.suffix;
  if (!line.second.empty()) {
    if (const std::string* second = property(instance, line.second)) text += *second;
  }
  return text;
}

class ScriptControlPosix : public rt::ObjectImpl {
 public:
  explicit ScriptControlPosix(std::function<WmiFacts()> read_facts)
      : m_read_facts(std::move(read_facts)) {}

  rt::Variant get(std::string_view member, const std::vector<rt::Variant>&) override {
    if (rt::equals_ignore_case(member, "Language")) return rt::Variant(m_language);
    return {};
  }
  bool put(std::string_view member, const rt::Variant& value) override {
    if (!rt::equals_ignore_case(member, "Language")) return false;
    m_language = value.to_text();
    return true;
  }
  rt::Variant call(std::string_view member, const std::vector<rt::Variant>& args) override {
    if (rt::equals_ignore_case(member, "ExecuteStatement") && args.size() == 1) {
      // Only GetTrait is known, and only a VBScript statement can define it.
      if (rt::equals_ignore_case(m_language, "VBScript") &&
          rt::find_text(args[0].to_text(), "Function GetTrait(", 1, true) > 0) {
        m_defined = true;
      }
      return {};
    }
    if (!rt::equals_ignore_case(member, "Run") || !m_defined || args.size() != 2 ||
        !rt::equals_ignore_case(args[0].to_text(), "GetTrait")) {
      return {};
    }
    if (!m_facts) m_facts = m_read_facts();
    return rt::Variant(answer_trait(*m_facts, args[1].to_text()));
  }

 private:
  std::function<WmiFacts()> m_read_facts;
  std::optional<WmiFacts> m_facts;
  std::string m_language;
  bool m_defined = false;
};

}  // namespace

std::string answer_trait(const WmiFacts& facts, std::string_view selector) {
  for (const Trait& trait : kTraits) {
    if (trait.selector != selector) continue;
    const auto instance = facts.find(trait.wmi_class);
    if (instance == facts.end()) return {};
    std::vector<std::string> lines;
    for (const Line& line : trait.lines) lines.push_back(line_text(instance->second, line));
    return rt::join_text(lines, "\r\n");
  }
  return {};
}

rt::Object make_script_control(std::function<WmiFacts()> read_facts) {
  return rt::Object(std::make_shared<ScriptControlPosix>(std::move(read_facts)));
}

}  // namespace px
