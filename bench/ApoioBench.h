// What every benchmark needs: a silent messenger, the abort on a failed step, the median
// of the runs and this process's resident memory.
#pragma once

#include "Mensagens.h"
#include <QCoreApplication>
#include <QFile>
#include <QList>
#include <QString>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

// Messages are not shown: 'resposta' answers every question, 'imprime' writes the text
// to stderr.
class Calado : public Mensageiro
{
public:
    explicit Calado(bool resposta = false, bool imprime = false)
        : resposta(resposta), imprime(imprime)
    {
    }
    bool Mostra(Tipo, const QString &, const QString &texto) override
    {
        if (imprime)
            std::fprintf(stderr, "mensagem: %s\n", qPrintable(texto));
        return resposta;
    }

private:
    bool resposta;
    bool imprime;
};

[[noreturn]] inline void aborta(const QString &oque, const QString &porque)
{
    std::fprintf(stderr, "%s: %s: %s\n", qPrintable(QCoreApplication::applicationName()), qPrintable(oque.left(300)),
                 qPrintable(porque));
    std::exit(2);
}

template <typename T>
T mediana(QList<T> v)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? T() : v.at(v.size() / 2);
}

// The resident memory of this process, in MB.
inline double memoriaMb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &l : f.readAll().split('\n'))
        if (l.startsWith("VmRSS:"))
            return l.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

// Microseconds shown as milliseconds.
inline QString ms(qint64 us) { return QString::number(us / 1000.0, 'f', 1) + QStringLiteral(" ms"); }
