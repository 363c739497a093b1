#pragma once
#include <QString>

// Keyed scrambler of the connection file and of the FTP settings. Works on character
// codes 1 to 254 (Latin-1), modulo 255; the key is the installation setting
// "Embaralhador/Chave".
QString Embaralha(const QString &texto, bool embaralhar);
QString Embaralha(const QString &texto, bool embaralhar, const QString &chave);
