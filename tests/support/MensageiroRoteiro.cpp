/*
 * Records each message and runs aoMostrar, then answers only Confirma questions from the queue
 * filled by Responde; every other kind returns true.
 */
#include "MensageiroRoteiro.h"
#include <QTest>

MensageiroRoteiro::MensageiroRoteiro() { InstalaMensageiro(this); }
MensageiroRoteiro::~MensageiroRoteiro() { InstalaMensageiro(nullptr); }

bool MensageiroRoteiro::Mostra(Tipo tipo, const QString &titulo, const QString &texto)
{
    mensagens.append({tipo, titulo, texto});
    if (aoMostrar)
        aoMostrar(Mensagem{tipo, titulo, texto});
    if (tipo != Tipo::Confirma)
        return true;
    // An unscripted question fails the test and answers false, so the code under test still gets
    // an answer.
    if (respostas.isEmpty()) {
        QTest::qFail(qPrintable(QStringLiteral("unexpected question: ") + texto), __FILE__, __LINE__);
        return false;
    }
    return respostas.dequeue();
}

QStringList MensageiroRoteiro::Textos() const
{
    QStringList l;
    for (const auto &m : mensagens)
        l << m.texto;
    return l;
}

int MensageiroRoteiro::Quantos(Tipo tipo) const
{
    int n = 0;
    for (const auto &m : mensagens)
        n += m.tipo == tipo;
    return n;
}
