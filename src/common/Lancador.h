#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

// Every outside program and internet address the system opens goes through one
// Lancador. The program uses the system's (default browser, detached processes);
// tests install a recording one, so nothing is really started.
class Lancador
{
public:
    virtual ~Lancador() = default;
    // Opens an address (or a document) with the desktop's default application.
    virtual bool AbreUrl(const QUrl &url) = 0;
    // Starts a program in its own window, not waiting for it.
    virtual bool IniciaPrograma(const QString &programa, const QStringList &argumentos = {}) = 0;
};

// Installs the launcher used from now on (not owned). Null restores the system's.
void InstalaLancador(Lancador *l);
Lancador *LancadorAtual();

// The system's launcher: QDesktopServices::openUrl and QProcess::startDetached.
class LancadorSistema : public Lancador
{
public:
    bool AbreUrl(const QUrl &url) override;
    bool IniciaPrograma(const QString &programa, const QStringList &argumentos = {}) override;
};

// Records every request and answers with the configured results; installs itself
// while it lives.
class LancadorGravador : public Lancador
{
public:
    LancadorGravador();
    ~LancadorGravador() override;

    bool AbreUrl(const QUrl &url) override;
    bool IniciaPrograma(const QString &programa, const QStringList &argumentos = {}) override;

    bool sucesso = true;                 // what every request answers
    QList<QUrl> enderecos;               // addresses opened, in order
    QList<QStringList> programas;        // program followed by its arguments, in order
    void Limpa();
};
