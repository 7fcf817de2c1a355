/*
 * Makes, imports, exports and signs with private keys through OpenSSL. Keys are held by a shared
 * pointer to the EVP_PKEY, which is freed with its last holder. Input that doesn't decode gives no
 * key, and a getter that doesn't apply to the key gives empty bytes, while failures in generating,
 * encoding or signing throw CryptographyError. generateP256 runs through the other methods: it
 * reads the fresh key's scalar and point and, when the point has the larger y, rebuilds the key
 * with fromP256Raw.
 */
#include "sign/SigningKey.h"

#include "store/crypto/CryptographyError.h"

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/obj_mac.h>
#include <openssl/param_build.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

namespace rz {
namespace {

// These deleters let owning pointers release OpenSSL objects on every return and throw.
struct KeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
// Wipes the number before freeing it, since a Bignum here may hold a private scalar.
struct BignumFree {
    void operator()(BIGNUM* number) const { BN_clear_free(number); }
};
struct GroupFree {
    void operator()(EC_GROUP* group) const { EC_GROUP_free(group); }
};
struct PointFree {
    void operator()(EC_POINT* point) const { EC_POINT_free(point); }
};
struct BignumContextFree {
    void operator()(BN_CTX* context) const { BN_CTX_free(context); }
};
struct KeyContextFree {
    void operator()(EVP_PKEY_CTX* context) const { EVP_PKEY_CTX_free(context); }
};
struct ParameterBuilderFree {
    void operator()(OSSL_PARAM_BLD* builder) const { OSSL_PARAM_BLD_free(builder); }
};
struct ParametersFree {
    void operator()(OSSL_PARAM* parameters) const { OSSL_PARAM_free(parameters); }
};
struct DigestContextFree {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};
struct PrivateKeyInfoFree {
    void operator()(PKCS8_PRIV_KEY_INFO* info) const { PKCS8_PRIV_KEY_INFO_free(info); }
};

using Bignum = std::unique_ptr<BIGNUM, BignumFree>;
using Group = std::unique_ptr<EC_GROUP, GroupFree>;

// Takes ownership of the key. A null key is accepted, as EVP_PKEY_free ignores null; generateP256
// tests for it afterwards.
std::shared_ptr<EVP_PKEY> sharedKey(EVP_PKEY* key) {
    return std::shared_ptr<EVP_PKEY>(key, KeyFree{});
}

Group p256Group() {
    return Group(EC_GROUP_new_by_curve_name(NID_X9_62_prime256v1));
}

// The type is checked first because only an EC key can be on this curve; an EC key on another
// curve fails the name comparison.
bool isP256(EVP_PKEY* key) {
    char name[64] = {};
    std::size_t length = 0;
    return EVP_PKEY_get_base_id(key) == EVP_PKEY_EC &&
           EVP_PKEY_get_group_name(key, name, sizeof name, &length) == 1 &&
           std::string_view(name, length) == SN_X9_62_prime256v1;
}

// The uncompressed public point of the scalar on P-256.
DER::Bytes p256PointOf(const BIGNUM* scalar, const EC_GROUP* group) {
    const std::unique_ptr<BN_CTX, BignumContextFree> context(BN_CTX_new());
    const std::unique_ptr<EC_POINT, PointFree> point(EC_POINT_new(group));
    // With no further point given, EC_POINT_mul multiplies the curve's generator by the scalar,
    // which is how a public key follows from a private one.
    if (!context || !point ||
        EC_POINT_mul(group, point.get(), scalar, nullptr, nullptr, context.get()) != 1) {
        throw CryptographyError("computing a P-256 public key");
    }
    // One byte for the form, then 32 each for x and y.
    DER::Bytes encoded(65);
    if (EC_POINT_point2oct(group, point.get(), POINT_CONVERSION_UNCOMPRESSED, encoded.data(),
                           encoded.size(), context.get()) != encoded.size()) {
        throw CryptographyError("encoding a P-256 public key");
    }
    return encoded;
}

} // namespace

// Returns a key whose public y is the smaller of y and p − y. Where the fresh key has the larger
// one, its scalar d is replaced by n − d, which keeps x and flips y. With a toy p of 23, y = 20
// would be flipped to 3 and y = 3 kept.
SigningKey SigningKey::generateP256() {
    const std::shared_ptr<EVP_PKEY> fresh = sharedKey(EVP_EC_gen(SN_X9_62_prime256v1));
    if (!fresh) {
        throw CryptographyError("generating a P-256 key");
    }
    DER::Bytes raw = SigningKey(fresh).p256Raw();
    const DER::Bytes point = SigningKey(fresh).publicPoint();
    const Group group = p256Group();
    Bignum prime(BN_new());
    Bignum scalar(BN_bin2bn(raw.data(), static_cast<int>(raw.size()), nullptr));
    // Skips the form byte and the 32 bytes of x.
    Bignum y(BN_bin2bn(point.data() + 33, 32, nullptr));
    // Wipes the raw scalar once the Bignum holds it, and ahead of the checks, so that it is also
    // gone when they throw.
    OPENSSL_cleanse(raw.data(), raw.size());
    if (!group || !prime || !scalar || !y ||
        EC_GROUP_get_curve(group.get(), prime.get(), nullptr, nullptr, nullptr) != 1) {
        throw CryptographyError("generating a P-256 key");
    }
    // With y above p − y, the key n − d has the point (x, p − y) instead.
    Bignum otherY(BN_new());
    if (!otherY || BN_sub(otherY.get(), prime.get(), y.get()) != 1) {
        throw CryptographyError("generating a P-256 key");
    }
    if (BN_cmp(y.get(), otherY.get()) <= 0) {
        return SigningKey(fresh);
    }
    // Stays in range: d lies between 1 and n − 1, and so does n − d.
    if (BN_sub(scalar.get(), EC_GROUP_get0_order(group.get()), scalar.get()) != 1) {
        throw CryptographyError("generating a P-256 key");
    }
    DER::Bytes negated(32);
    // Pads with leading zeros to 32 bytes. A shorter encoding of a small scalar would be refused
    // by fromP256Raw.
    if (BN_bn2binpad(scalar.get(), negated.data(), 32) != 32) {
        throw CryptographyError("generating a P-256 key");
    }
    std::optional<SigningKey> key = fromP256Raw(negated);
    OPENSSL_cleanse(negated.data(), negated.size());
    if (!key) {
        throw CryptographyError("generating a P-256 key");
    }
    return *key;
}

// Builds a whole key pair from the 32-byte big-endian scalar alone, computing the public point
// itself. A wrong length or a scalar outside 1 to n − 1 gives nothing, while a failure in building
// the key throws.
std::optional<SigningKey> SigningKey::fromP256Raw(DER::ByteView raw) {
    if (raw.size() != 32) {
        return std::nullopt;
    }
    const Group group = p256Group();
    const Bignum scalar(BN_bin2bn(raw.data(), static_cast<int>(raw.size()), nullptr));
    // Zero would give the point at infinity, and values from the group order upwards only repeat
    // smaller ones.
    if (!group || !scalar || BN_is_zero(scalar.get()) ||
        BN_cmp(scalar.get(), EC_GROUP_get0_order(group.get())) >= 0) {
        return std::nullopt;
    }
    const DER::Bytes point = p256PointOf(scalar.get(), group.get());
    const std::unique_ptr<OSSL_PARAM_BLD, ParameterBuilderFree> builder(OSSL_PARAM_BLD_new());
    // The builder refers to the scalar and the point without copying them, so both have to outlive
    // the OSSL_PARAM_BLD_to_param call below.
    if (!builder ||
        OSSL_PARAM_BLD_push_utf8_string(builder.get(), OSSL_PKEY_PARAM_GROUP_NAME,
                                        SN_X9_62_prime256v1, 0) != 1 ||
        OSSL_PARAM_BLD_push_BN(builder.get(), OSSL_PKEY_PARAM_PRIV_KEY, scalar.get()) != 1 ||
        OSSL_PARAM_BLD_push_octet_string(builder.get(), OSSL_PKEY_PARAM_PUB_KEY, point.data(),
                                         point.size()) != 1) {
        throw CryptographyError("making a P-256 key");
    }
    const std::unique_ptr<OSSL_PARAM, ParametersFree> parameters(
        OSSL_PARAM_BLD_to_param(builder.get()));
    const std::unique_ptr<EVP_PKEY_CTX, KeyContextFree> context(
        EVP_PKEY_CTX_new_from_name(nullptr, "EC", nullptr));
    // Starts as null so that EVP_PKEY_fromdata allocates the key; sharedKey then owns it.
    EVP_PKEY* made = nullptr;
    if (!parameters || !context || EVP_PKEY_fromdata_init(context.get()) != 1 ||
        EVP_PKEY_fromdata(context.get(), &made, EVP_PKEY_KEYPAIR, parameters.get()) != 1) {
        throw CryptographyError("making a P-256 key");
    }
    return SigningKey(sharedKey(made));
}

std::optional<SigningKey> SigningKey::fromPkcs8(DER::ByteView der) {
    // The decoder moves the pointer it is given, so it gets a copy.
    const unsigned char* cursor = der.data();
    const std::unique_ptr<PKCS8_PRIV_KEY_INFO, PrivateKeyInfoFree> info(
        d2i_PKCS8_PRIV_KEY_INFO(nullptr, &cursor, static_cast<long>(der.size())));
    if (!info) {
        return std::nullopt;
    }
    // Creates a key of its own, independent of `info`, which is freed on return. The key may be of
    // a type other than EC or RSA; type() tells.
    EVP_PKEY* key = EVP_PKCS82PKEY(info.get());
    if (!key) {
        return std::nullopt;
    }
    return SigningKey(sharedKey(key));
}

// Takes over the caller's reference, so the caller must not free the key afterwards.
SigningKey SigningKey::adopting(EVP_PKEY* key) {
    return SigningKey(sharedKey(key));
}

// EC covers every curve, so code that needs P-256 checks with isP256 as well. RSA keys restricted
// to PSS have an id of their own and count as other.
SigningKey::Type SigningKey::type() const {
    switch (EVP_PKEY_get_base_id(key_.get())) {
    case EVP_PKEY_EC:
        return Type::ec;
    case EVP_PKEY_RSA:
        return Type::rsa;
    default:
        return Type::other;
    }
}

// The private scalar as exactly 32 bytes, or empty bytes when the key isn't on P-256 or has no
// private part to read.
DER::Bytes SigningKey::p256Raw() const {
    if (!isP256(key_.get())) {
        return {};
    }
    // Null makes OpenSSL allocate the number; `owned` then wipes and frees it.
    BIGNUM* scalar = nullptr;
    if (EVP_PKEY_get_bn_param(key_.get(), OSSL_PKEY_PARAM_PRIV_KEY, &scalar) != 1) {
        return {};
    }
    const Bignum owned(scalar);
    DER::Bytes raw(32);
    if (BN_bn2binpad(owned.get(), raw.data(), 32) != 32) {
        return {};
    }
    return raw;
}

DER::Bytes SigningKey::pkcs8() const {
    const std::unique_ptr<PKCS8_PRIV_KEY_INFO, PrivateKeyInfoFree> info(EVP_PKEY2PKCS8(key_.get()));
    if (!info) {
        throw CryptographyError("encoding a private key");
    }
    // Null makes the encoder allocate the buffer, which has to be released here.
    unsigned char* encoded = nullptr;
    const int length = i2d_PKCS8_PRIV_KEY_INFO(info.get(), &encoded);
    if (length <= 0) {
        throw CryptographyError("encoding a private key");
    }
    DER::Bytes bytes(encoded, encoded + length);
    // The buffer holds the private key, so it is wiped as it is freed. The returned copy is the
    // caller's to wipe.
    OPENSSL_clear_free(encoded, static_cast<std::size_t>(length));
    return bytes;
}

DER::Bytes SigningKey::publicPoint() const {
    if (type() != Type::ec) {
        return {};
    }
    unsigned char* encoded = nullptr;
    const std::size_t length = EVP_PKEY_get1_encoded_public_key(key_.get(), &encoded);
    if (length == 0 || encoded == nullptr) {
        return {};
    }
    DER::Bytes point(encoded, encoded + length);
    // A plain free is enough, as the point is public.
    OPENSSL_free(encoded);
    return point;
}

bool SigningKey::matches(DER::ByteView subjectPublicKeyInfo) const {
    const unsigned char* cursor = subjectPublicKeyInfo.data();
    const std::unique_ptr<EVP_PKEY, KeyFree> publicKey(
        d2i_PUBKEY(nullptr, &cursor, static_cast<long>(subjectPublicKeyInfo.size())));
    // Compares the public halves only. EVP_PKEY_eq answers 0 for different keys and negative
    // numbers for types it can't compare, so only 1 is a match.
    return publicKey && EVP_PKEY_eq(key_.get(), publicKey.get()) == 1;
}

DER::Bytes SigningKey::sign(DER::ByteView data, SignatureAlgorithm algorithm) const {
    const bool rsa = algorithm == SignatureAlgorithm::rsaPKCS1SHA256;
    // Refuses a key that doesn't fit the algorithm before OpenSSL is asked to sign: RSA keys go
    // with PKCS #1, EC keys with ECDSA.
    if (type() != (rsa ? Type::rsa : Type::ec)) {
        throw CryptographyError("signing");
    }
    const std::unique_ptr<EVP_MD_CTX, DigestContextFree> context(EVP_MD_CTX_new());
    // Belongs to `context` and is freed with it.
    EVP_PKEY_CTX* keyContext = nullptr;
    if (!context ||
        EVP_DigestSignInit(context.get(), &keyContext, EVP_sha256(), nullptr, key_.get()) != 1 ||
        (rsa && EVP_PKEY_CTX_set_rsa_padding(keyContext, RSA_PKCS1_PADDING) != 1)) {
        throw CryptographyError("signing");
    }
    std::size_t length = 0;
    // With no buffer this call only reports the largest possible size; the data is signed by the
    // second call.
    if (EVP_DigestSign(context.get(), nullptr, &length, data.data(), data.size()) != 1) {
        throw CryptographyError("signing");
    }
    DER::Bytes signature(length);
    if (EVP_DigestSign(context.get(), signature.data(), &length, data.data(), data.size()) != 1) {
        throw CryptographyError("signing");
    }
    // An ECDSA signature is DER and varies in length: on P-256 up to 72 bytes are reserved and
    // often 70 or 71 used. Without the cut, stray zero bytes would follow the signature.
    signature.resize(length);
    return signature;
}

} // namespace rz
