#pragma once
#include <QObject>
#include <QThread>
#include <QtGlobal>

class ReleTrabalho;

// A TCP relay between a test's connection and the test cluster, on a thread of its
// own (the test's statements block the main thread): the test can cut the way to the
// server (every connection dropped, new ones refused, as when the server stops), bring
// it back on the same port, or freeze it (connections kept, nothing forwarded, as a
// server or network that stopped answering). The shared cluster itself is never
// touched.
class ReleTcp
{
public:
    explicit ReleTcp(quint16 destino);
    ~ReleTcp();
    ReleTcp(const ReleTcp &) = delete;
    ReleTcp &operator=(const ReleTcp &) = delete;

    quint16 Porta() const { return porta; }
    void Corta();
    void Restaura();
    void Congela();
    void Descongela();

private:
    QThread linha;
    ReleTrabalho *trabalho = nullptr;
    quint16 porta = 0;
};
