#pragma once
#include "Mensagens.h"
#include <QList>
#include <QQueue>
#include <QString>
#include <functional>

// A messenger for tests: records every message shown, answers questions from a
// queue and fails the running test on a question nobody scripted.
class MensageiroRoteiro : public Mensageiro
{
public:
    struct Mensagem {
        Tipo tipo;
        QString titulo;
        QString texto;
    };

    MensageiroRoteiro();            // installs itself
    ~MensageiroRoteiro() override;  // restores the default messenger

    bool Mostra(Tipo tipo, const QString &titulo, const QString &texto) override;

    void Responde(bool resposta) { respostas.enqueue(resposta); }
    // Runs as each message is shown, before it is answered (what happens while the box
    // is up).
    std::function<void(const Mensagem &)> aoMostrar;
    QList<Mensagem> mensagens;
    QStringList Textos() const;
    int Quantos(Tipo tipo) const;
    void Limpa() { mensagens.clear(); }
    bool RespostasPendentes() const { return !respostas.isEmpty(); }

private:
    QQueue<bool> respostas;
};
