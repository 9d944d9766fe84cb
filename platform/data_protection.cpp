/*
 * Seals a string into printable text and opens it again with AES-256-GCM, under a random key kept
 * in a file in the roaming application data folder. The sealed bytes are version, key id, nonce,
 * ciphertext and tag in that order, written as Base64 behind a marker. Sealing creates the key
 * file when there is none; opening never does. Each call loads the key anew into a KeyHolder, so
 * no key is kept between calls.
 */
#include "platform/data_protection.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <system_error>

#include "platform/files.h"
#include "platform/paths.h"

namespace platform {
namespace {

constexpr std::uint8_t kVersion = 1;
constexpr std::size_t kKeySize = 32;
constexpr std::size_t kKeyIdSize = 4;
constexpr std::size_t kNonceSize = 12;
constexpr std::size_t kTagSize = 16;
// The header takes 1 + 4 + 12 = 17 bytes. A 5-byte secret therefore seals to 17 + 5 + 16 = 38
// bytes, or 52 Base64 characters. Changing a size or the order makes values already stored
// unreadable.
constexpr std::size_t kHeaderSize = 1 + kKeyIdSize + kNonceSize;

using Key = std::array<unsigned char, kKeySize>;

// Wipes the key from memory when it goes out of scope.
struct KeyHolder {
  Key bytes{};
  // OPENSSL_cleanse is used because a plain memset on memory about to go away may be optimised
  // out.
  ~KeyHolder() { OPENSSL_cleanse(bytes.data(), bytes.size()); }
};

// Missing and unusable are kept apart because only a missing file may lead to a new key; an
// existing file that fails the checks is never replaced.
enum class KeyState { kUsable, kMissing, kUnusable };

bool KeyFilePath(std::string& native) {
  return ToNativePath(std::string(kRoamingAppDataFolder) + "\\" + kSecretKeyFileName, native);
}

// A key file counts only when it is a regular file of the user's that nobody else may read
// (a link is not followed) and holds exactly one key.
KeyState ReadKey(const std::string& native, Key& key) {
  const int fd = ::open(native.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return errno == ENOENT ? KeyState::kMissing : KeyState::kUnusable;
  struct stat st;
  KeyState state = KeyState::kUnusable;
  // The checks run on the open descriptor, not on the path, so they describe the very file that is
  // read below.
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & (S_IRWXG | S_IRWXO)) == 0 &&
      st.st_size == static_cast<off_t>(kKeySize)) {
    std::size_t done = 0;
    // A read may return fewer bytes than asked or be interrupted, so it is repeated until the key
    // is full. End of file or an error leaves the state unusable.
    while (done < kKeySize) {
      const ssize_t got = ::read(fd, key.data() + done, kKeySize - done);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;
      done += static_cast<std::size_t>(got);
    }
    if (done == kKeySize) state = KeyState::kUsable;
  }
  ::close(fd);
  return state;
}

// Makes a new key file, readable by the user alone. When another process made one in the
// meantime, that one is taken.
KeyState CreateKey(const std::string& native, Key& key) {
  std::error_code ec;
  // The error code is not looked at: without the folder the open below fails, and that answers
  // kUnusable.
  CreateFolders(kRoamingAppDataFolder, ec);
  if (RAND_bytes(key.data(), static_cast<int>(key.size())) != 1) return KeyState::kUnusable;
  // O_EXCL lets exactly one process create the file. A process that comes second gets EEXIST and
  // reads the file's key over its own random bytes, so both end up with the same key.
  const int fd = ::open(native.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return errno == EEXIST ? ReadKey(native, key) : KeyState::kUnusable;
  // The umask can only take bits away; the mode is set again in case it was widened.
  bool written = fchmod(fd, 0600) == 0;
  std::size_t done = 0;
  while (written && done < kKeySize) {
    const ssize_t put = ::write(fd, key.data() + done, kKeySize - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) written = false;
    if (put > 0) done += static_cast<std::size_t>(put);
  }
  // close stands first so that it runs even after a failed write; its result counts because a
  // write error can surface only there.
  written = ::close(fd) == 0 && written;
  if (!written) {
    // A half-written key would make every later value unreadable: better none at all.
    ::unlink(native.c_str());
    return KeyState::kUnusable;
  }
  return KeyState::kUsable;
}

// Opening passes false for createWhenMissing: a fresh key could not open a value sealed with
// another one.
bool LoadKey(bool createWhenMissing, Key& key) {
  std::string native;
  if (!KeyFilePath(native)) return false;
  KeyState state = ReadKey(native, key);
  if (state == KeyState::kMissing && createWhenMissing) state = CreateKey(native, key);
  return state == KeyState::kUsable;
}

// The first 4 bytes of the key's SHA-256 let UnprotectSecret notice a different key before it
// decrypts. A match is only a hint; the tag decides.
std::array<unsigned char, kKeyIdSize> KeyId(const Key& key) {
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(key.data(), key.size(), digest);
  std::array<unsigned char, kKeyIdSize> id{};
  std::memcpy(id.data(), digest, kKeyIdSize);
  return id;
}

// --- Base64, standard alphabet with padding ----------------------------------------------

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string EncodeBase64(const unsigned char* bytes, std::size_t size) {
  std::string out;
  out.reserve((size + 2) / 3 * 4);
  // Missing bytes of the last group count as 0 and their places become padding: the two bytes 77
  // and 97 give "TWE=".
  for (std::size_t i = 0; i < size; i += 3) {
    const std::uint32_t b0 = bytes[i];
    const std::uint32_t b1 = i + 1 < size ? bytes[i + 1] : 0;
    const std::uint32_t b2 = i + 2 < size ? bytes[i + 2] : 0;
    const std::uint32_t group = (b0 << 16) | (b1 << 8) | b2;
    out += kAlphabet[(group >> 18) & 63];
    out += kAlphabet[(group >> 12) & 63];
    out += i + 1 < size ? kAlphabet[(group >> 6) & 63] : '=';
    out += i + 2 < size ? kAlphabet[group & 63] : '=';
  }
  return out;
}

int Base64Digit(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

// Strict: whole groups of four, padding only at the very end.
bool DecodeBase64(std::string_view text, std::string& out) {
  if (text.size() % 4 != 0) return false;
  out.clear();
  out.reserve(text.size() / 4 * 3);
  for (std::size_t i = 0; i < text.size(); i += 4) {
    const bool last = i + 4 == text.size();
    int padding = 0;
    std::uint32_t group = 0;
    for (std::size_t j = 0; j < 4; ++j) {
      const char c = text[i + j];
      int digit = 0;
      // Padding is accepted only in the third or fourth place of the last group. It counts as
      // digit 0, so the group still fills 24 bits and the shifts below stay the same.
      if (c == '=' && last && j >= 2) {
        ++padding;
      } else {
        if (padding != 0) return false;  // a digit after padding
        digit = Base64Digit(c);
        if (digit < 0) return false;
      }
      group = (group << 6) | static_cast<std::uint32_t>(digit);
    }
    out += static_cast<char>((group >> 16) & 0xFF);
    // Each padding character drops one byte: "TWE=" gives two bytes and "TQ==" gives one.
    if (padding < 2) out += static_cast<char>((group >> 8) & 0xFF);
    if (padding < 1) out += static_cast<char>(group & 0xFF);
  }
  return true;
}

// --- AES-256-GCM ----------------------------------------------------------------------------

struct CipherContextFree {
  void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree>;

// header holds version, key id and nonce; they are the associated data.
bool Seal(const Key& key, const unsigned char* header, std::string_view plain,
          unsigned char* cipher, unsigned char* tag) {
  CipherContext context(EVP_CIPHER_CTX_new());
  if (!context) return false;
  const unsigned char* nonce = header + 1 + kKeyIdSize;
  int length = 0;
  // The order is fixed: cipher first, then nonce length, then key and nonce. The update with a
  // null output feeds the header in as associated data, so a changed version, key id or nonce
  // makes opening fail.
  if (EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
      EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceSize, nullptr) != 1 ||
      EVP_EncryptInit_ex(context.get(), nullptr, nullptr, key.data(), nonce) != 1 ||
      EVP_EncryptUpdate(context.get(), nullptr, &length, header, kHeaderSize) != 1) {
    return false;
  }
  if (!plain.empty() && EVP_EncryptUpdate(context.get(), cipher, &length,
                                          reinterpret_cast<const unsigned char*>(plain.data()),
                                          static_cast<int>(plain.size())) != 1) {
    return false;
  }
  // The tag can be fetched only after the final step, which adds no bytes in GCM; the ciphertext
  // is exactly as long as the plain text.
  return EVP_EncryptFinal_ex(context.get(), cipher + plain.size(), &length) == 1 &&
         EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, kTagSize, tag) == 1;
}

bool Open(const Key& key, const unsigned char* header, const unsigned char* cipher,
          std::size_t cipherSize, const unsigned char* tag, std::string& plain) {
  CipherContext context(EVP_CIPHER_CTX_new());
  if (!context) return false;
  const unsigned char* nonce = header + 1 + kKeyIdSize;
  // plain receives decrypted bytes before the tag has been checked, so its content counts only
  // when the function answers true. On false the caller has to wipe it.
  plain.assign(cipherSize, '\0');
  int length = 0;
  if (EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
      EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceSize, nullptr) != 1 ||
      EVP_DecryptInit_ex(context.get(), nullptr, nullptr, key.data(), nonce) != 1 ||
      EVP_DecryptUpdate(context.get(), nullptr, &length, header, kHeaderSize) != 1) {
    return false;
  }
  auto* out = reinterpret_cast<unsigned char*>(plain.data());
  if (cipherSize != 0 &&
      EVP_DecryptUpdate(context.get(), out, &length, cipher, static_cast<int>(cipherSize)) != 1) {
    return false;
  }
  // The library takes the expected tag as writable memory; it only reads it.
  unsigned char expected[kTagSize];
  std::memcpy(expected, tag, kTagSize);
  // The expected tag must be set before the final step, since that is where the comparison
  // happens.
  if (EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, kTagSize, expected) != 1) {
    return false;
  }
  return EVP_DecryptFinal_ex(context.get(), out + cipherSize, &length) == 1;
}

}  // namespace

std::optional<std::string> ProtectSecret(std::string_view plain) {
  // OpenSSL takes lengths as int. The limit leaves room for header and tag, so the casts in Seal
  // cannot overflow.
  if (plain.size() > static_cast<std::size_t>(INT32_MAX) - kHeaderSize - kTagSize) {
    return std::nullopt;
  }
  KeyHolder key;
  if (!LoadKey(true, key.bytes)) return std::nullopt;

  std::string sealed(kHeaderSize + plain.size() + kTagSize, '\0');
  auto* bytes = reinterpret_cast<unsigned char*>(sealed.data());
  bytes[0] = kVersion;
  const auto id = KeyId(key.bytes);
  std::memcpy(bytes + 1, id.data(), kKeyIdSize);
  // Every call draws a new nonce, because GCM loses its protection when one repeats under the same
  // key. Sealing the same text twice therefore gives different results. The header must be
  // complete before Seal reads it.
  if (RAND_bytes(bytes + 1 + kKeyIdSize, kNonceSize) != 1) return std::nullopt;
  if (!Seal(key.bytes, bytes, plain, bytes + kHeaderSize, bytes + kHeaderSize + plain.size())) {
    return std::nullopt;
  }
  return std::string(kProtectedSecretMarker) + EncodeBase64(bytes, sealed.size());
}

bool IsProtectedSecret(std::string_view text) {
  // substr shortens itself to the text at hand, so a text shorter than the marker simply does not
  // match.
  return text.substr(0, kProtectedSecretMarker.size()) == kProtectedSecretMarker;
}

std::string UnprotectSecret(std::string_view text) {
  // Each failure answers an empty string, which is also what a sealed empty secret opens to.
  if (!IsProtectedSecret(text)) return {};
  std::string sealed;
  if (!DecodeBase64(text.substr(kProtectedSecretMarker.size()), sealed)) return {};
  // The shortest valid value is 33 bytes, an empty secret. This test also keeps the subtraction
  // that yields cipherSize from wrapping around.
  if (sealed.size() < kHeaderSize + kTagSize) return {};
  const auto* bytes = reinterpret_cast<const unsigned char*>(sealed.data());
  if (bytes[0] != kVersion) return {};

  KeyHolder key;
  if (!LoadKey(false, key.bytes)) return {};
  const auto id = KeyId(key.bytes);
  if (std::memcmp(bytes + 1, id.data(), kKeyIdSize) != 0) return {};

  const std::size_t cipherSize = sealed.size() - kHeaderSize - kTagSize;
  std::string plain;
  if (!Open(key.bytes, bytes, bytes + kHeaderSize, cipherSize, bytes + kHeaderSize + cipherSize,
            plain)) {
    // Whatever was decrypted before the failure is wiped instead of being left in freed memory.
    OPENSSL_cleanse(plain.data(), plain.size());
    return {};
  }
  return plain;
}

}  // namespace platform
