// The HTTP request object that "MSXML2.ServerXMLHTTP" names, on libcurl. It is reached
// late-bound by member name, as the Windows object is:
//   open(method, url, asynchronous)   only http:// and https:// addresses are taken
//   setRequestHeader(name, value)     after open, before send; CR, LF and NUL are refused
//   send([body])                      synchronous: returns with the answer complete;
//                                     asynchronous: starts the transfer and returns
//   readyState                        0 unsent, 1 opened, 2 sent, 3 receiving, 4 complete
//   waitForResponse([seconds])        waits until complete or the seconds have passed
//                                     (no limit without an argument); true when complete
//   abort()                           ends the transfer; the object is unsent again
//   status, statusText                the answer's status, 0 and the reason while none
//   responseBody                      the answer's bytes, as a text that may hold any byte
//   getResponseHeader(name)           the header of the final answer ("" when missing)
// The transfer runs on the caller's thread: each property read or wait moves it on.
// A transfer that fails (no connection, a refused address, a stalled server, an answer
// beyond the size limit) completes with status 0 and the reason in statusText.
#pragma once

#include <cstddef>
#include <string>

#include "runtime/variant.h"

namespace px {

// The largest answer body one request holds in memory.
inline constexpr std::size_t kMaxHttpAnswerBytes = 64u * 1024 * 1024;

// trusted_certificates: a PEM file (native path) whose certificates https answers are
// checked against in place of the system's, for a server of a test's own; empty for the
// system's.
rt::Object make_http_request_posix(std::size_t max_answer_bytes = kMaxHttpAnswerBytes,
                                   std::string trusted_certificates = {});

}  // namespace px
