// What every benchmark needs: a silent messenger, the abort on a failed step, the median
// of the runs and this process's resident memory.
#pragma once

#include "Mensagens.h"
#include <QCommandLineParser>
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

// The options every benchmark on a server takes: --motor, --porta and --repeticoes.
struct OpcoesBench
{
    bool sqlite = true;
    int porta = 5432;
    int repeticoes = 5;
};

inline void DeclaraOpcoes(QCommandLineParser &p, int repeticoes)
{
    p.addHelpOption();
    p.addOption({QStringLiteral("motor"), QStringLiteral("SQLite or PostgreSQL"), QStringLiteral("motor"), QStringLiteral("SQLite")});
    p.addOption({QStringLiteral("porta"), QStringLiteral("port of the PostgreSQL server on 127.0.0.1"), QStringLiteral("porta"),
                 QStringLiteral("5432")});
    p.addOption({QStringLiteral("repeticoes"), QStringLiteral("runs of each measure (median shown)"), QStringLiteral("n"),
                 QString::number(repeticoes)});
}

inline OpcoesBench LeOpcoes(const QCommandLineParser &p)
{
    OpcoesBench o;
    o.sqlite = p.value(QStringLiteral("motor")).compare(QLatin1String("PostgreSQL"), Qt::CaseInsensitive) != 0;
    o.porta = p.value(QStringLiteral("porta")).toInt();
    o.repeticoes = qMax(1, p.value(QStringLiteral("repeticoes")).toInt());
    return o;
}
