#pragma once
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QString>
#include <functional>

// The start-up's patience with a SQLite database whose write lock another program
// holds (another workstation sharing the file, busy with a long unit of work). While
// an object of this class lives, every statement of the connection that meets the
// lock waits for it, up to the installation's limit ("Banco/EsperaOcupadoSegundos"),
// telling the splash so and keeping it painted, instead of failing after the
// ordinary 10 seconds. On PostgreSQL it does nothing: the server queues its writers.
class EsperaBancoOcupado
{
public:
    EsperaBancoOcupado(const QSqlDatabase &db, std::function<void(const QString &)> aviso,
                       std::function<void(int)> pausa);
    // Back to the ordinary busy timeout of the connection (its lock wait limit).
    ~EsperaBancoOcupado();
    EsperaBancoOcupado(const EsperaBancoOcupado &) = delete;
    EsperaBancoOcupado &operator=(const EsperaBancoOcupado &) = delete;

    // Takes the write lock and gives it back at once: false when the wait ran out.
    bool Aguarda();
    // True once a wait ran out: what failed afterwards failed because of the lock.
    bool Esgotada() const { return esgotada; }

    static QString TextoAguardando();   // the splash text while waiting
    static QString Mensagem();          // why the program cannot start
    static int LimiteSegundos();
    // The ordinary busy timeout of every SQLite connection of the program.
    static constexpr int EsperaComumMs = 10000;

private:
    static int aoEncontrarBloqueio(void *contexto, int vezes);
    QSqlDatabase db;
    void *handle = nullptr;
    std::function<void(const QString &)> aviso;
    std::function<void(int)> pausa;
    QElapsedTimer relogio;
    qint64 limiteMs = 0;
    bool esgotada = false;
};
