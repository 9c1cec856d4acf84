#pragma once
// The till's own check of a clerk's password when it cannot ask the backend (off-line sign-in,
// the screen lock). What is kept is a salted, slow PBKDF2 digest, never the MD5 that the backend
// takes as the credential: a copied preferences file must not sign anybody in on line.
//
//   stored = PasswordHash::make(password);        // "pbkdf2-sha256$<rounds>$<salt>$<digest>"
//   bool ok = PasswordHash::verify(typed, stored);
#include <QString>

class PasswordHash {
public:
    static constexpr int rounds = 120000;
    static constexpr int saltBytes = 16;
    static constexpr int digestBytes = 32;

    // A fresh random salt each time, so two digests of one password differ.
    static QString make(const QString& password);
    // True when password gives stored. A stored text that is no digest of this form never matches.
    static bool verify(const QString& password, const QString& stored);
    // Whether stored is a digest of this form (not, say, an MD5 kept by an older till).
    static bool isDigest(const QString& stored);
};
