/*
 * Starts the menu's external tools and opens its addresses through LancadorAtual and
 * ExecutaPrograma. Program paths and command lines are read from Configuracoes, and each failure
 * ends in a MsgAviso. The address and support entries fold the menu first with
 * Sistema::ChamaRecolheMenu.
 */
#include "ProgramasExternos.h"
#include "Arquivos.h"
#include "Configuracoes.h"
#include "GanchosAcesso.h"
#include "Lancador.h"
#include "Mensagens.h"
#include "Sistema.h"
#include "TextosTelas.h"
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace {

// A setting holding a command line: the program and its arguments.
bool iniciaComando(const QString &comando)
{
    // splitCommand honours quotes: '"my calc" -x' gives the program "my calc" and the arguments
    // ["-x"]. A blank setting gives no parts, so the call returns false.
    QStringList partes = QProcess::splitCommand(comando);
    if (partes.isEmpty())
        return false;
    const QString programa = partes.takeFirst();
    return LancadorAtual()->IniciaPrograma(programa, partes);
}

void acessorio(const QString &chave, const QString &falha)
{
    // The same message is shown whether the setting is unset or the launcher refused it.
    if (!iniciaComando(Configuracoes::Valor(chave)))
        MsgAviso(falha);
}

// Starts the first of the two configured files that exists; false when none does.
bool iniciaPrimeiroExistente(const QString &chave, const QString &alternativa)
{
    // The setting chave is tried before alternativa. Empty settings and paths that are not regular
    // files are skipped.
    for (const QString &c : {chave, alternativa}) {
        const QString arquivo = Configuracoes::Valor(c);
        if (arquivo.isEmpty() || !QFileInfo(arquivo).isFile())
            continue;
        // Success is decided once the file exists; the result of ExecutaPrograma is not looked at.
        ExecutaPrograma(arquivo);
        return true;
    }
    return false;
}

} // namespace

void AbreEndereco(const QString &endereco)
{
    Sistema::ChamaRecolheMenu();
    QString e = endereco.trimmed();
    if (e.isEmpty())
        return;
    if (!e.contains(QLatin1String("http://"), Qt::CaseInsensitive)
        && !e.contains(QLatin1String("https://"), Qt::CaseInsensitive))
        e.prepend(QLatin1String("http://"));
    if (!LancadorAtual()->AbreUrl(QUrl(e, QUrl::TolerantMode)))
        MsgAviso(QStringLiteral("Nenhum aplicativo capaz de abrir este arquivo está instalado."));
}

void AbreEnderecoConfigurado(const QString &chave, const QString &nome)
{
    // Trimmed, so a blank setting counts as unset. The menu is folded here because AbreEndereco is
    // not reached.
    const QString e = Configuracoes::Valor(chave).trimmed();
    if (e.isEmpty()) {
        Sistema::ChamaRecolheMenu();
        MsgAviso(QStringLiteral("O endereço ") + nome + QStringLiteral(" não está configurado.") + QuebraLinha()
                 + QStringLiteral("Informe-o em \"") + chave + QStringLiteral("\" do arquivo Qvx.ini."));
        return;
    }
    AbreEndereco(e);
}

void AbreCalculadora()
{
    acessorio(QStringLiteral("Programas/Calculadora"),
              QStringLiteral("Verifique se a Calculadora está instalada corretamente."));
}

void AbreBlocoDeNotas()
{
    acessorio(QStringLiteral("Programas/BlocoDeNotas"),
              QStringLiteral("Verifique se o Bloco de Notas está instalado corretamente."));
}

void AbrePaint()
{
    acessorio(QStringLiteral("Programas/Paint"), QStringLiteral("Verifique se o Paint está instalado corretamente."));
}

void FechaJanela(const QString &) {}

void SuporteRemoto()
{
    Sistema::ChamaRecolheMenu();
    FechaJanela(QStringLiteral("TeamViewer"));
    if (!iniciaPrimeiroExistente(QStringLiteral("Suporte/Remoto"), QStringLiteral("Suporte/RemotoAlternativo")))
        MsgAviso(QStringLiteral("Auxora não instalado."));
}

void SuporteLocal(const std::function<void()> &abreLogErroSistema)
{
    Sistema::ChamaRecolheMenu();
    // When a local tool exists, no release is asked for.
    if (iniciaPrimeiroExistente(QStringLiteral("Suporte/Local"), QStringLiteral("Suporte/LocalTestes")))
        return;
    const GanchosAcesso::Liberacao l = GanchosAcesso::Libera(TextosTelas::RelatorioErros);
    if (!l.concedida)
        return;
    // Only the nick "ADM" opens the log, and a null callback does nothing then.
    if (l.nick == QLatin1String("ADM")) {
        if (abreLogErroSistema)
            abreLogErroSistema();
    } else {
        MsgAviso(QStringLiteral("Só permitido para técnicos da TALMERO."));
    }
}
