/*
 * Makes a backup of a chosen database and restores one. The engine copy is written as a ".bak"
 * file, packed into a ".qvx" container, optionally copied elsewhere, and the time is stamped in
 * Parametros. Restoring unpacks a container into a temporary folder and hands its single file back
 * to CopiaBanco. Progress, status and repainting all reach the caller through the Avisos
 * callbacks, and any callback may be empty. Database work goes through ExecutaSql and RetornaSql
 * with messages suppressed, so failures surface only as returned texts.
 */
#include "ProcessaBackup.h"
#include "CopiaBanco.h"
#include "Dialeto.h"
#include "Embaralha.h"
#include "LimitesTempo.h"
#include "NFuncoesADO.h"
#include "NomesBackup.h"
#include "OperacoesEsquema.h"
#include "RegrasFtp.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace ProcessaBackup {

namespace {

void status(const Avisos &a, const QString &texto)
{
    // The status text is sent first and the window is then kept alive, so the new text gets
    // painted before the next long step.
    if (a.status)
        a.status(texto);
    if (a.vivo)
        a.vivo();
}

} // namespace

QString PastaFtpInstalacao()
{
    // Example: identifier "CAIXA01" gives "/CAIXA01".
    return QLatin1Char('/') + IdentificadorInstalacao();
}

bool RegistraAviso(const QSqlDatabase &db, const QString &tela)
{
    // The engine's own "now" expression comes from the dialect and is joined into the statement,
    // so the time recorded is the server's clock.
    return ExecutaSql(QStringLiteral("update Parametros set UltimoAvisoBackup = ") + Dialeto::Para(db).Agora(),
                      {.db = db, .tela = tela, .mostra = false});
}

DadosBanco PreparaBanco(const QSqlDatabase &db, bool emUso, const QString &tela)
{
    // The default folder is filled in first, so a database without Parametros returns it unchanged
    // with an invalid last-backup time.
    DadosBanco d;
    d.diretorio = NomesBackup::DiretorioPadrao();
    const Dialeto &dialeto = Dialeto::Para(db);
    const OpcoesSql sem{.db = db, .tela = tela, .mostra = false};
    if (RetornaSql(dialeto.SqlExisteTabela(QStringLiteral("Parametros")), sem).toInt() == 0)
        return d;
    d.temParametros = true;
    // The three columns are made sure of before the select below reads two of them, and before the
    // update at the end writes the third.
    AlteraColuna(QStringLiteral("not"), QStringLiteral("Parametros"), QStringLiteral("DiretorioBackup"), QStringLiteral("add"),
                 QStringLiteral("varchar(1000)"), db);
    AlteraColuna(QStringLiteral("not"), QStringLiteral("Parametros"), QStringLiteral("EmpresaFtpNomePastaBkp"),
                 QStringLiteral("add"), QStringLiteral("varchar(100)"), db);
    AlteraColuna(QStringLiteral("not"), QStringLiteral("Parametros"), QStringLiteral("UltimoBkp"), QStringLiteral("add"),
                 QStringLiteral("datetime"), db);
    // A row is inserted only into an empty table, with ParamSeq 1 and the default folder.
    if (RetornaSql(QStringLiteral("select count(*) from Parametros"), sem).toInt() == 0)
        ExecutaSqlValores(QStringLiteral("insert into Parametros (ParamSeq, DiretorioBackup) values (1, ?)"), {d.diretorio}, sem);
    QSqlQuery q(db);
    // Only the first row is read; the updates below have no where clause and touch every row.
    if (ExecutaConsulta(db, q, QStringLiteral("select DiretorioBackup, UltimoBkp from Parametros")) && q.next()) {
        const QString lido = q.value(0).toString().trimmed();
        const QString pasta = NomesBackup::ComBarra(lido.isEmpty() ? d.diretorio : lido);
        // The folder is written back only when normalizing changed it. For example, a stored
        // "D:\Bkp" is saved as "D:/Bkp/", and an empty value is saved as the default folder.
        if (pasta != lido)
            ExecutaSqlValores(QStringLiteral("update Parametros set DiretorioBackup = ?"), {pasta}, sem);
        d.diretorio = pasta;
        d.ultimoBkp = q.value(1).toDateTime();
    }
    if (emUso)
        ExecutaSqlValores(QStringLiteral("update Parametros set EmpresaFtpNomePastaBkp = ?"),
                          {Embaralha(PastaFtpInstalacao(), true)}, sem);
    return d;
}

QString NomeContainer(const Pedido &p)
{
    // Both names take the same pasta, nomeBanco and momento, so they differ only in the extension.
    return NomesBackup::ComBarra(p.pasta)
        + NomesBackup::Qvx(p.nomeBanco, NomesBackup::IdentificadorInstalacao(),
                           p.comDataHora ? NomesBackup::SufixoDataHora(p.momento) : QString());
}

QString NomeBak(const Pedido &p)
{
    return NomesBackup::ComBarra(p.pasta)
        + NomesBackup::Bak(p.nomeBanco, NomesBackup::IdentificadorInstalacao(),
                           p.comDataHora ? NomesBackup::SufixoDataHora(p.momento) : QString());
}

Resultado Executa(const Pedido &p, const Avisos &avisos)
{
    Resultado r;
    SemLimiteDeTempo semLimite(p.db);
    const QString bak = NomeBak(p);
    const QString qvx = NomeContainer(p);
    status(avisos, QStringLiteral("Processando backup no banco de dados, aguarde..."));
    // The engine copy reports no finer progress, so the bar is set to half while it runs.
    if (avisos.progresso)
        avisos.progresso(1, 2);
    // A non-empty text from the copy stops the work before any container is written.
    r.erro = CopiaBanco::Copia(p.db, bak, avisos.vivo);
    if (!r.erro.isEmpty())
        return r;
    status(avisos, QStringLiteral("Comprimindo arquivo para proteção, aguarde..."));
    // Progress of the packing is forwarded as it comes, with the window kept alive between chunks.
    r.erro = ContainerQvx::Escreve(qvx, {bak}, [&](qint64 feitos, qint64 total) {
        if (avisos.progresso)
            avisos.progresso(feitos, total);
        if (avisos.vivo)
            avisos.vivo();
    });
    if (!r.erro.isEmpty())
        return r;   // the engine's copy stays: it is the only backup made
    // From here the container exists, so later failures return it together with the error text.
    r.container = qvx;
    status(avisos, QStringLiteral("Apagando arquivo desprotegido, aguarde..."));
    QFile::remove(bak);
    if (!p.pastaAlternativa.isEmpty()) {
        status(avisos, QStringLiteral("Copiando backup para local alternativo (Pen drive ou HD externo), aguarde..."));
        const QString destino = NomesBackup::ComBarra(p.pastaAlternativa) + QFileInfo(qvx).fileName();
        // QFile::copy refuses an existing destination, so an older copy of the same name is
        // removed first.
        QFile::remove(destino);
        if (!QFile::copy(qvx, destino)) {
            r.erro = QStringLiteral("Não foi possível copiar o backup para %1.").arg(QDir::toNativeSeparators(destino));
            return r;
        }
        r.alternativo = destino;
    }
    bool ok = false;
    // A failed time stamp is reported as an error, but the container and the alternative copy
    // remain in the result.
    ExecutaSql(QStringLiteral("update Parametros set UltimoBkp = ") + Dialeto::Para(p.db).Agora(),
               {.db = p.db, .tela = p.tela, .mostra = false, .ok = &ok});
    if (!ok)
        r.erro = MensagemErroSql();
    return r;
}

QString Restaura(const QSqlDatabase &db, const QString &container, const QString &alvo, const Avisos &avisos)
{
    // The target is checked before any temporary folder is made or any file is read.
    QString erro = CopiaBanco::ConfereAlvo(db, alvo);
    if (!erro.isEmpty())
        return erro;
    SemLimiteDeTempo semLimite(db);
    // The container is opened into a temporary folder beside the target (SQLite) or of
    // the system (PostgreSQL), removed with everything in it at the end.
    const QString base = CopiaBanco::EmArquivo(db) ? QFileInfo(alvo).absolutePath() : QDir::tempPath();
    // QTemporaryDir replaces the XXXXXX with random characters and deletes the folder when pasta
    // goes out of scope, on every return below.
    QTemporaryDir pasta(base + QStringLiteral("/.qvx-XXXXXX"));
    if (!pasta.isValid())
        return QStringLiteral("Não foi possível criar uma pasta temporária em %1.").arg(QDir::toNativeSeparators(base));
    status(avisos, QStringLiteral("Conferindo o arquivo de backup, aguarde..."));
    QList<ContainerQvx::Entrada> entradas;
    erro = ContainerQvx::Le(container, pasta.path(), &entradas, [&](qint64 feitos, qint64 total) {
        if (avisos.progresso)
            avisos.progresso(feitos, total);
        if (avisos.vivo)
            avisos.vivo();
    });
    if (!erro.isEmpty())
        return QStringLiteral("O arquivo de backup está danificado ou incompleto: %1").arg(erro);
    // Zero entries, or more than one, are refused before the database is touched.
    if (entradas.size() != 1)
        return QStringLiteral("O arquivo de backup guarda %1 arquivos; um backup do sistema guarda um.").arg(entradas.size());
    status(avisos, QStringLiteral("Restaurando o backup no banco de dados novo, aguarde..."));
    // The path of the extracted file is used, so it must still exist; the temporary folder lives
    // until this function returns.
    erro = CopiaBanco::Restaura(db, entradas.first().extraido, alvo, avisos.vivo);
    return erro;
}

} // namespace ProcessaBackup
