/*
 * Sends each request to open a program or an address to the launcher installed last. When none is
 * installed, it falls back to a file-level system launcher. A recording launcher installs itself
 * when constructed and uninstalls itself when destroyed, but only if it is still the current one.
 */
#include "Lancador.h"
#include <QDesktopServices>
#include <QProcess>

namespace {
LancadorSistema lancadorSistema;
Lancador *atual = nullptr;
} // namespace

void InstalaLancador(Lancador *l) { atual = l; }
Lancador *LancadorAtual() { return atual ? atual : &lancadorSistema; }

bool LancadorSistema::AbreUrl(const QUrl &url) { return QDesktopServices::openUrl(url); }

bool LancadorSistema::IniciaPrograma(const QString &programa, const QStringList &argumentos)
{
    // A blank or whitespace-only program name fails here, before QProcess is asked to start
    // anything.
    if (programa.trimmed().isEmpty())
        return false;
    return QProcess::startDetached(programa, argumentos);
}

LancadorGravador::LancadorGravador() { InstalaLancador(this); }

LancadorGravador::~LancadorGravador()
{
    // Only uninstalls while still current, so a launcher installed after this one stays in place.
    if (atual == this)
        InstalaLancador(nullptr);
}

bool LancadorGravador::AbreUrl(const QUrl &url)
{
    enderecos.append(url);
    return sucesso;
}

bool LancadorGravador::IniciaPrograma(const QString &programa, const QStringList &argumentos)
{
    programas.append(QStringList{programa} + argumentos);
    return sucesso;
}

void LancadorGravador::Limpa()
{
    enderecos.clear();
    programas.clear();
}
