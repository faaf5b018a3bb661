#pragma once

#include <QByteArray>
#include <optional>

namespace flurrin {

// The maker's Ed25519 public key, which signs what the updater trusts.
class SigningKey {
public:
    // From base64 of the 32 raw key bytes; nothing when the text is not such a key.
    static std::optional<SigningKey> fromBase64(const QByteArray& text);

    // True when `signature` (64 raw bytes) is this key's signature of `message`.
    bool verifies(const QByteArray& message, const QByteArray& signature) const;

private:
    explicit SigningKey(QByteArray raw)
        : raw_(std::move(raw)) {}
    QByteArray raw_;
};

} // namespace flurrin
