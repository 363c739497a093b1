/*
 * Each ReleTcp method runs a ReleTrabalho method on the worker's own thread and blocks until it
 * returns, so the worker's server, sockets and state are only touched on that thread. Each
 * accepted client is paired with a new socket to the destination port, and passa copies whatever
 * is waiting from one side to the other unless frozen. Corta closes the server and aborts every
 * pair; Restaura listens again on the port first chosen.
 */
#include "ReleTcp.h"
#include <QHostAddress>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

class ReleTrabalho : public QObject
{
    Q_OBJECT
public:
    explicit ReleTrabalho(quint16 d) : destino(d) {}

    quint16 Escuta(quint16 porta)
    {
        if (!servidor) {
            servidor = new QTcpServer(this);
            connect(servidor, &QTcpServer::newConnection, this, &ReleTrabalho::aceita);
        }
        // On a server already listening this only returns its port.
        if (!servidor->isListening())
            servidor->listen(QHostAddress::LocalHost, porta);
        return servidor->serverPort();
    }

    void Corta()
    {
        if (servidor)
            servidor->close();
        // Entries are QPointers, which turn null once a socket is deleted, hence the checks here
        // and in passa.
        for (const auto &[a, b] : std::as_const(pares)) {
            if (a)
                a->abort();
            if (b)
                b->abort();
        }
        pares.clear();
    }

    void DefineCongelado(bool sim)
    {
        congelado = sim;
        // Bytes held while frozen stay in the sockets' buffers; this flushes them both ways.
        if (!sim)
            for (const auto &[a, b] : std::as_const(pares)) {
                passa(a, b);
                passa(b, a);
            }
    }

    void Encerra()
    {
        Corta();
        delete servidor;
        servidor = nullptr;
    }

private:
    void passa(QTcpSocket *de, QTcpSocket *para)
    {
        if (!congelado && de && para && de->bytesAvailable() > 0)
            para->write(de->readAll());
    }

    void aceita()
    {
        // Drains every pending connection, as one newConnection signal may stand for several.
        while (QTcpSocket *cliente = servidor->nextPendingConnection()) {
            auto *remoto = new QTcpSocket(this);
            cliente->setParent(this);
            pares.append({QPointer<QTcpSocket>(cliente), QPointer<QTcpSocket>(remoto)});
            connect(cliente, &QTcpSocket::readyRead, this, [this, cliente, remoto] {
                // Data that arrives before the remote side connects stays buffered and is sent on
                // connected.
                if (remoto->state() == QAbstractSocket::ConnectedState)
                    passa(cliente, remoto);
            });
            connect(remoto, &QTcpSocket::connected, this, [this, cliente, remoto] { passa(cliente, remoto); });
            connect(remoto, &QTcpSocket::readyRead, this, [this, cliente, remoto] { passa(remoto, cliente); });
            connect(cliente, &QTcpSocket::disconnected, remoto, &QTcpSocket::disconnectFromHost);
            connect(remoto, &QTcpSocket::disconnected, cliente, &QTcpSocket::disconnectFromHost);
            remoto->connectToHost(QHostAddress::LocalHost, destino);
        }
    }

    quint16 destino;
    QTcpServer *servidor = nullptr;
    QList<std::pair<QPointer<QTcpSocket>, QPointer<QTcpSocket>>> pares;
    bool congelado = false;
};

ReleTcp::ReleTcp(quint16 destino)
{
    trabalho = new ReleTrabalho(destino);
    // The worker has no parent, so it can move to the thread; it is deleted there when the thread
    // finishes.
    trabalho->moveToThread(&linha);
    QObject::connect(&linha, &QThread::finished, trabalho, &QObject::deleteLater);
    linha.start();
    // Port 0 lets the system pick a free port, kept in porta for Restaura.
    QMetaObject::invokeMethod(trabalho, [this] { porta = trabalho->Escuta(0); }, Qt::BlockingQueuedConnection);
}

ReleTcp::~ReleTcp()
{
    QMetaObject::invokeMethod(trabalho, [this] { trabalho->Encerra(); }, Qt::BlockingQueuedConnection);
    linha.quit();
    linha.wait();
}

void ReleTcp::Corta()
{
    QMetaObject::invokeMethod(trabalho, [this] { trabalho->Corta(); }, Qt::BlockingQueuedConnection);
}

void ReleTcp::Restaura()
{
    QMetaObject::invokeMethod(trabalho, [this] { trabalho->Escuta(porta); }, Qt::BlockingQueuedConnection);
}

void ReleTcp::Congela()
{
    QMetaObject::invokeMethod(trabalho, [this] { trabalho->DefineCongelado(true); }, Qt::BlockingQueuedConnection);
}

void ReleTcp::Descongela()
{
    QMetaObject::invokeMethod(trabalho, [this] { trabalho->DefineCongelado(false); }, Qt::BlockingQueuedConnection);
}

#include "ReleTcp.moc"
