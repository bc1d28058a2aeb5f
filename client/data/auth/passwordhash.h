#pragma once

#include <QString>

// Stored form of user passwords: "pbkdf2-sha256$<iterations>$<salt>$<key>" (salt and key in
// base64), salted PBKDF2-HMAC-SHA256. An empty password is stored empty, as it always was.
namespace PasswordHash {

QString hash(const QString &password);
bool isHash(const QString &stored);

enum class Check {
    Mismatch,
    Match,
    // Matched a value stored by older releases in the reversible scramble; the caller
    // should store hash(password) in its place.
    MatchOldForm,
};
// `typed` is compared as given; callers trim it first where the rules say so.
Check verify(const QString &stored, const QString &typed);

}
