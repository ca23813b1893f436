/*
 * Turns captured exceptions into short log texts and decides whether one stands for a network
 * failure. Both functions rethrow the pointer to learn its type; an empty pointer gives "none" or
 * false.
 */
#include "velmo/backend/backend_errors.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "velmo/backend/error_reporter.h"

namespace velmo {
namespace {

std::string demangledTypeName(const std::type_info& type) {
  int status = 0;
  std::unique_ptr<char, decltype(&std::free)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                   &std::free);
  // The mangled name is the fallback when demangling fails.
  std::string text = status == 0 && name ? name.get() : type.name();
  constexpr std::string_view ownNamespace = "velmo::";
  // For example, "velmo::RestError" becomes "RestError".
  if (text.starts_with(ownNamespace)) text.erase(0, ownNamespace.size());
  return text;
}

}  // namespace

std::string describeError(const std::exception_ptr& error) {
  if (!error) return "none";
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    // The exception's text passes through the scrubber before it joins the type name.
    return demangledTypeName(typeid(e)) + ": " + scrubSensitiveText(e.what());
  } catch (...) {
    return "unknown error";
  }
}

bool isNetworkError(const std::exception_ptr& error) {
  if (!error) return false;
  try {
    std::rethrow_exception(error);
  } catch (const HttpClientError&) {
    return true;
  } catch (const AuthRetryableFetchError&) {
    return true;
  } catch (const std::ios_base::failure&) {
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace velmo
