/*
 * Stores the constructor's collaborators without owning the digest or the system text functions,
 * and passes md5_hex straight to the digest object.
 */
#include "convert/converter.h"

#include <utility>

namespace tav {

Converter::Converter(const Md5Digest* md5_digest, rt::SystemText& system_text,
                     std::function<void()> process_events)
    : m_md5_digest(md5_digest),
      m_system_text(&system_text),
      m_process_events(std::move(process_events)) {}

std::string Converter::md5_hex(std::string_view bytes) const {
  return m_md5_digest->digest_hex(bytes);
}

}  // namespace tav
