#include "accounts/ShellTargets.h"

#include <algorithm>
#include <cstdio>

namespace keyloft {
namespace {

bool IsAsciiAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// Letters of other scripts (UTF-8 bytes) may stand in internationalised host names.
bool IsHostChar(char c) { return IsAsciiAlpha(c) || IsDigit(c) || c == '-' || static_cast<unsigned char>(c) >= 0x80; }

std::string Lower(std::string_view s) {
  std::string out(s);
  // Only ASCII capitals are lowered, so bytes of other scripts pass unchanged; 32 is the distance
  // from 'A' to 'a'.
  std::transform(out.begin(), out.end(), out.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; });
  return out;
}

// The scheme in front of the first ":", if the text starts with one.
std::optional<std::string_view> Scheme(std::string_view text) {
  const auto colon = text.find(':');
  // A scheme must be non-empty and start with a letter, so ":x" and "1abc:x" have none.
  if (colon == std::string_view::npos || colon == 0 || !IsAsciiAlpha(text[0])) return std::nullopt;
  const std::string_view scheme = text.substr(0, colon);
  const bool valid = std::all_of(scheme.begin(), scheme.end(), [](char c) {
    return IsAsciiAlpha(c) || IsDigit(c) || c == '+' || c == '-' || c == '.';
  });
  return valid ? std::optional(scheme) : std::nullopt;
}

// A host name of dot-separated labels, or a bracketed IPv6 address.
bool IsHost(std::string_view host) {
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
    const auto inner = host.substr(1, host.size() - 2);
    // The brackets must enclose at least one character, and only hex digits, colons and dots;
    // "[::1]" passes.
    return !inner.empty() && std::all_of(inner.begin(), inner.end(), [](char c) {
      return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || c == ':' || c == '.';
    });
  }
  if (host.empty()) return false;
  std::size_t start = 0;
  // Each pass takes the text up to the next dot. An empty label, from a leading, trailing or
  // doubled dot, fails, so "example..org" and "example.org." are refused.
  while (true) {
    const auto dot = host.find('.', start);
    const auto label = host.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
    if (label.empty() || !std::all_of(label.begin(), label.end(), IsHostChar)) return false;
    if (dot == std::string_view::npos) return true;
    start = dot + 1;
  }
}

// "host", "host:port", "user@host", ... up to the first "/", "?" or "#".
bool IsAuthority(std::string_view authority) {
  // rfind takes the last "@", so an "@" inside the user part stays with it and only what follows
  // is checked as the host.
  const auto at = authority.rfind('@');
  std::string_view hostPort = at == std::string_view::npos ? authority : authority.substr(at + 1);
  const auto colon = hostPort.rfind(':');
  // A colon splits off a port only when no "]" follows it. The colons inside "[::1]" are left to
  // IsHost, while "[::1]:443" splits at its last colon.
  if (colon != std::string_view::npos && hostPort.find(']', colon) == std::string_view::npos) {
    const auto port = hostPort.substr(colon + 1);
    // A port is 1 to 5 digits, so "host:" fails.
    if (port.empty() || port.size() > 5 || !std::all_of(port.begin(), port.end(), IsDigit)) return false;
    hostPort = hostPort.substr(0, colon);
  }
  return IsHost(hostPort);
}

bool IsWebAddressAfterScheme(std::string_view rest) {
  if (rest.substr(0, 2) != "//") return false;
  rest.remove_prefix(2);
  // The authority ends at the first "/", "?" or "#". Apart from the blank and control test in
  // WebsiteTarget, nothing after that point is checked.
  return IsAuthority(rest.substr(0, rest.find_first_of("/?#")));
}

}  // namespace

std::optional<std::string> WebsiteTarget(std::string_view website) {
  const bool hasBlankOrControl = std::any_of(website.begin(), website.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u <= 0x20 || u == 0x7F || c == '\\';
  });
  if (website.empty() || hasBlankOrControl) return std::nullopt;

  if (const auto scheme = Scheme(website)) {
    const std::string lower = Lower(*scheme);
    if (lower == "http" || lower == "https") {
      if (!IsWebAddressAfterScheme(website.substr(scheme->size() + 1))) return std::nullopt;
      return std::string(website);
    }
    // "example.org:8080/..." is a host with a port, not a scheme; any other
    // scheme is refused.
    const auto afterColon = website.substr(scheme->size() + 1);
    const auto port = afterColon.substr(0, afterColon.find_first_of("/?#"));
    if (port.empty() || !std::all_of(port.begin(), port.end(), IsDigit)) return std::nullopt;
  }
  const std::string target = "https://" + std::string(website);
  // substr(6) skips "https:", leaving the "//" and the authority for the same check an explicit
  // address gets.
  if (!IsWebAddressAfterScheme(std::string_view(target).substr(6))) return std::nullopt;
  return target;
}

std::string MailtoTarget(std::string_view address) {
  std::string target = "mailto:";
  for (char c : address) {
    if (IsAsciiAlpha(c) || IsDigit(c) || c == '-' || c == '.' || c == '_' || c == '~' || c == '@') {
      target += c;
    } else {
      // Four bytes hold "%", two hex digits and the terminator.
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned>(static_cast<unsigned char>(c)));
      target += escaped;
    }
  }
  return target;
}

}  // namespace keyloft
