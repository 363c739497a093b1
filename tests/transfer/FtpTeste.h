#pragma once
#include "ClienteFtp.h"
#include "ServidorFtpTeste.h"
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QString>

// What the FTP tests share: files written and read whole, and a server killed in the
// middle of a client's transfer.

inline bool GravaArquivo(const QString &arquivo, const QByteArray &conteudo)
{
    QDir().mkpath(QFileInfo(arquivo).absolutePath());
    QFile f(arquivo);
    return f.open(QIODevice::WriteOnly) && f.write(conteudo) == conteudo.size();
}

inline QByteArray LeArquivo(const QString &arquivo)
{
    QFile f(arquivo);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Kills the server at the first progress report of a transfer that has begun and not
// ended; 'morto' tells whether it happened.
inline void MataNoMeio(ClienteFtp *cliente, ServidorFtpTeste *servidor, bool *morto)
{
    *morto = false;
    QObject::connect(cliente, &ClienteFtp::Progresso, cliente, [=](qint64 feitos, qint64 total, double) {
        if (!*morto && feitos > 0 && feitos < total) {
            *morto = true;
            servidor->Mata();
        }
    });
}
