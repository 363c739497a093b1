#pragma once
#include <QString>

// How passwords are kept in Usuarios.Senha: a salted Argon2id hash in libsodium's
// text form ("$argon2id$v=19$m=...,t=...,p=...$salt$hash"), which no typed password
// can look like. Databases of earlier versions hold clear values of at most 10
// characters; those are still accepted by ConfereSenha, so that the login can replace
// them with a hash after the first successful use.
//
// Neither function logs anything; callers bind the stored text as a value and never
// place it in a SQL text.

// The stored form of a typed password. Empty when hashing failed (out of memory).
QString GravaSenha(const QString &senha);

// True when the typed password matches the stored value: a hash is verified, any
// other stored value is compared as clear text.
bool ConfereSenha(const QString &senha, const QString &armazenada);

// True for a stored value that is a hash made by GravaSenha.
bool SenhaProtegida(const QString &armazenada);

// True when a typed password is the installation's initial password (the setting
// "Instalacao/SenhaInicialSuporte"), which a new database gives its support user and
// a database marked for tests gives every user: whoever logs in with it must choose
// another one before using the program.
bool SenhaInicial(const QString &digitada);
