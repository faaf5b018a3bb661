#include "services/update/SigningKey.h"

#include <memory>
#include <openssl/evp.h>

namespace flurrin {
namespace {

constexpr int keyBytes = 32;
constexpr int signatureBytes = 64;

struct KeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct ContextFree {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

const unsigned char* bytes(const QByteArray& array) {
    return reinterpret_cast<const unsigned char*>(array.constData());
}

} // namespace

std::optional<SigningKey> SigningKey::fromBase64(const QByteArray& text) {
    const auto decoded = QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != keyBytes) return std::nullopt;
    return SigningKey(decoded.decoded);
}

bool SigningKey::verifies(const QByteArray& message, const QByteArray& signature) const {
    if (signature.size() != signatureBytes) return false;
    const std::unique_ptr<EVP_PKEY, KeyFree> key(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, bytes(raw_), keyBytes));
    const std::unique_ptr<EVP_MD_CTX, ContextFree> context(EVP_MD_CTX_new());
    if (!key || !context) return false;
    // Ed25519 signs the message itself, so there is no separate digest to name.
    if (EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1) return false;
    return EVP_DigestVerify(context.get(), bytes(signature), signatureBytes, bytes(message),
                            static_cast<size_t>(message.size())) == 1;
}

} // namespace flurrin
