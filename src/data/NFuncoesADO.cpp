/*
 * Runs the program's SQL and handles its failures. Every statement goes through ExecutaConsulta,
 * which reconnects outside a unit of work and keeps a VigiaComando alive for the call. The
 * ExecutaSql, ExecutaSqlValores and RetornaSql families add the test-mode copy, the caller's ok
 * flag and, on failure, TrataFalhaSql. TrataFalhaSql records the failure for its thread and writes
 * a row to LogErroSistema: now, through the open unit, or later when the connection is lost. It
 * then shows one message chosen by the kind of failure.
 */
#include "NFuncoesADO.h"
#include "Dialeto.h"
#include "LimitesTempo.h"
#include "Mensagens.h"
#include "OperacoesEsquema.h"
#include "Reconexao.h"
#include "Relogio.h"
#include "Sessao.h"
#include "Sistema.h"
#include "Transacao.h"
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSaveFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

const char *const ColunasLogErro =
    "LESCodigo int identity(1,1) not null, LESUsuario int, LESData datetime, LESScript text, "
    "LESMensagemErro text, LESTelaErro varchar(50)";

QString textoErro(const QSqlError &e)
{
    // The server's own text is preferred; the driver's text is used only when the server gave
    // none.
    QString t = e.databaseText().trimmed();
    if (t.isEmpty())
        t = e.text().trimmed();
    return t;
}

// A query as the SQL path runs them: forward only, numbers read exactly (as text).
QSqlQuery novaConsulta(const QSqlDatabase &db)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    return q;
}

// Each thread keeps its own last failure; EsqueceUltimaFalhaSql resets it to an empty FalhaSql.
thread_local FalhaSql ultimaFalha;

// The limits told in the messages: those of the connection, else the installation's.
int limiteComando(const QSqlDatabase &db)
{
    // Under a live guard the connection reports 0, so the message falls back to the installation's
    // value and still names a number.
    const int n = LimitesEmVigor(db).comandoSegundos;
    return n > 0 ? n : LimitesTempo::DaInstalacao().comandoSegundos;
}
int limiteBloqueio(const QSqlDatabase &db)
{
    const int n = LimitesEmVigor(db).esperaBloqueioSegundos;
    return n > 0 ? n : LimitesTempo::DaInstalacao().esperaBloqueioSegundos;
}

} // namespace

FalhaSql UltimaFalhaSql() { return ultimaFalha; }
void EsqueceUltimaFalhaSql() { ultimaFalha = FalhaSql(); }

bool TrataFalhaSql(const QSqlDatabase &db, const QString &sql, const QSqlError &erro, const QString &tela,
                   bool registra, bool mostra)
{
    // Recorded first, even when registra and mostra are both false.
    ultimaFalha = {sql, erro};
    const TipoFalhaSql tipo = ClassificaFalhaSql(db, erro);
    const bool perdida = ConexaoPerdida(db);
    // Stays true when nothing is logged, so the "could not be logged" message follows only a
    // failed attempt.
    bool registrado = true;
    if (registra) {
        const Transacao::ErroPendente e{Sessao::SessaoCodUsuario, DataHoraISO(Relogio::Agora()), sql, textoErro(erro),
                                        tela};
        // a SQLite file another workstation holds refuses the log row as well
        const bool arquivoOcupado =
            tipo == TipoFalhaSql::BloqueioEsgotado && Dialeto::Para(db).MotorBanco() == Motor::SQLite;
        // A unit open on db takes the row through AdiaRegistro rather than writing it inside the
        // unit.
        if (perdida || (arquivoOcupado && !Transacao::Ativa(db)))
            GuardaRegistroPerdido(db, e);   // written when the connection is back, or at the next action
        else if (Transacao *t = Transacao::Ativa(db))
            t->AdiaRegistro(e);
        else
            registrado = RegistraErro(db, e.usuario, e.data, e.script, e.mensagem, e.tela);
    }
    // A lost connection always reports true, whatever happened to the log row, and may show
    // nothing at all when AvisaPerda declines.
    if (perdida) {
        // one message for the loss: the other failures of the action add none
        if (mostra && AvisaPerda(db))
            MsgErro(tipo == TipoFalhaSql::TempoEsgotado ? MensagemTempoEsgotado(limiteComando(db))
                                                        : MensagemConexaoPerdida(db),
                    db);
        return true;
    }
    if (!registrado) {
        // The log itself could not be written (the connection is gone, or the log
        // table with it): tell the user once and let the caller abandon its work.
        const QString texto = MensagemErroSql() + QuebraLinha() + QuebraLinha()
            + QStringLiteral("O erro também não pôde ser registrado no log do sistema.");
        MsgErro(texto, db);
        // The only false return: the caller is meant to abandon its work.
        return false;
    }
    if (!mostra)
        return true;
    switch (tipo) {
    case TipoFalhaSql::TempoEsgotado:
        MsgErro(MensagemTempoEsgotado(limiteComando(db)), db);
        break;
    case TipoFalhaSql::BloqueioEsgotado:
        MsgErro(MensagemBloqueioEsgotado(limiteBloqueio(db)), db);
        break;
    // Skipped when the open unit already holds a message, so one aborted unit shows one box.
    case TipoFalhaSql::UnidadeAbortada:
        // the statement that made the unit fail was told already
        if (Transacao *t = Transacao::Ativa(db); t && t->TemMensagemAdiada())
            break;
        MsgErro(MensagemErroSql(), db);
        break;
    default:
        MsgErro(MensagemErroSql(), db);
    }
    return true;
}

bool ExecutaConsulta(const QSqlDatabase &db, QSqlQuery &q, const QString &sql)
{
    // Inside a unit no reconnection is tried. The VigiaComando lives exactly as long as the exec
    // call. An empty sql runs the statement already prepared on q.
    if (!Transacao::Ativa(db))
        RetomaConexao(db);
    VigiaComando vigia(db);
    return sql.isEmpty() ? q.exec() : q.exec(sql);
}

namespace {

void copiaModoTeste(const QString &sql, const QString &arquivo)
{
    if (Sistema::ModoTeste && !arquivo.isEmpty())
        GravaArquivoTexto(sql, arquivo, true);
}

} // namespace

QString MensagemErroSql()
{
    const QString q = QuebraLinha();
    return QStringLiteral("                                                               ***   ATENÇÃO   ***") + q + q
        + QStringLiteral("Houve um ERRO na execução de um script importante ao sistema. ") + q + q
        + QStringLiteral("Esse tipo de erro pode comprometer a integridade das informações em seu banco de dados.").toUpper()
        + q + q
        + QStringLiteral("Entre em contato com o Administrador e informe-o sobre o ocorrido, antes mesmo de continuar a usar o sistema.");
}

bool RegistraErro(const QSqlDatabase &db, int usuario, const QString &data, const QString &script,
                  const QString &mensagem, const QString &tela)
{
    QSqlQuery q(db);
    if (!q.prepare(QStringLiteral("insert into LogErroSistema (LESUsuario, LESData, LESScript, LESMensagemErro, "
                                  "LESTelaErro) values (?, ?, ?, ?, ?)")))
        return false;
    q.addBindValue(usuario);
    q.addBindValue(data);
    q.addBindValue(script);
    q.addBindValue(mensagem);
    // The screen name is cut to 50 characters to fit LESTelaErro. An empty one is bound as a null
    // string.
    q.addBindValue(tela.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(tela.left(50)));
    return q.exec();
}

bool GaranteLogErroSistema(const QSqlDatabase &db)
{
    // Two workstations may connect to a new database at the same moment.
    Transacao t(db);
    // Serializes on the table name before creating it, so two workstations do not both create it.
    t.Serializa(QStringLiteral("LogErroSistema"));
    const bool ok = CriaTabela(QStringLiteral("not"), QStringLiteral("LogErroSistema"), QLatin1String(ColunasLogErro),
                      QString(), db)
        && AlteraColuna(QStringLiteral("not"), QStringLiteral("LogErroSistema"), QStringLiteral("LESTelaErro"),
                        QStringLiteral("add"), QStringLiteral("varchar(50)"), db);
    // Commits only when both the creation and the added column succeeded.
    return ok && t.Confirma();
}

namespace {

void defineOk(const OpcoesSql &o, bool valor)
{
    if (o.ok)
        *o.ok = valor;
}

// ExecutaSql's test-mode copy: the file asked for, or SQL_UltimoExecutaSql.SQL.
void copiaExecutaSql(const QString &texto, const QString &arquivo)
{
    if (!Sistema::ModoTeste)
        return;
    const QString ultimo = Sistema::PastaSistema() + QStringLiteral("SQL_UltimoExecutaSql.SQL");
    GravaArquivoTexto(texto, arquivo.isEmpty() ? ultimo : arquivo, true);
}

} // namespace

bool ExecutaSql(const QString &sql, const OpcoesSql &o)
{
    // The copy is written before the statement runs, so it exists even when the run fails.
    copiaExecutaSql(sql, o.arquivo);
    QSqlQuery q = novaConsulta(o.db);
    const bool ok = ExecutaConsulta(o.db, q, sql);
    defineOk(o, ok);
    if (!ok)
        TrataFalhaSql(o.db, sql, q.lastError(), o.tela, o.registra, o.mostra);
    return ok;
}

bool ExecutaSql(const QString &sql, const QSqlDatabase &db) { return ExecutaSql(sql, {.db = db}); }

bool ExecutaSql(const QStringList &sqls, const OpcoesSql &o)
{
    const QString todos = sqls.join(QStringLiteral(";\r\n"));
    copiaExecutaSql(todos, o.arquivo);
    // Cleared first, so every early return below leaves it false.
    defineOk(o, false);
    // A unit of its own, or a savepoint of the unit already open: all or none either way.
    Transacao t(o.db);
    if (!t.Iniciada()) {
        // The unit could not start: the connection's last error is reported against all the
        // statements joined.
        TrataFalhaSql(o.db, todos, o.db.lastError(), o.tela, o.registra, o.mostra);
        return false;
    }
    for (const QString &sql : sqls) {
        QSqlQuery q = novaConsulta(o.db);
        if (!ExecutaConsulta(o.db, q, sql)) {
            // The error is taken before finish() and the undo, so it stays the failing statement's
            // own. The unit ends before the failure is handled.
            const QSqlError e = q.lastError();
            q.finish();
            t.Desfaz();
            TrataFalhaSql(o.db, sql, e, o.tela, o.registra, o.mostra);
            return false;
        }
    }
    if (!t.Confirma()) {
        TrataFalhaSql(o.db, todos, o.db.lastError(), o.tela, o.registra, o.mostra);
        return false;
    }
    defineOk(o, true);
    return true;
}

bool ExecutaSql(const QStringList &sqls, const QSqlDatabase &db) { return ExecutaSql(sqls, {.db = db}); }

bool ExecutaSqlValores(const QString &sql, const QVariantList &valores, const OpcoesSql &o)
{
    copiaModoTeste(sql, o.arquivo);
    // The same reconnection is tried here before prepare, because prepare already needs the
    // connection.
    if (!Transacao::Ativa(o.db))
        RetomaConexao(o.db);
    QSqlQuery q = novaConsulta(o.db);
    // A failed prepare is handled like a failed run, with q's error.
    bool ok = q.prepare(sql);
    if (ok) {
        // Values are bound by position, in list order.
        for (const QVariant &v : valores)
            q.addBindValue(v);
        ok = ExecutaConsulta(o.db, q);
    }
    defineOk(o, ok);
    if (!ok)
        TrataFalhaSql(o.db, sql, q.lastError(), o.tela, o.registra, o.mostra);
    return ok;
}

bool ExecutaSqlValores(const QString &sql, const QVariantList &valores, const QSqlDatabase &db)
{
    return ExecutaSqlValores(sql, valores, {.db = db});
}

namespace {
// Runs a query of the path: its test-mode copy, the caller's ok flag, and the failure
// handled (logged, told) as every call does.
bool consulta(QSqlQuery &q, const QString &sql, const OpcoesSql &o)
{
    copiaModoTeste(sql, o.arquivo);
    const bool ok = ExecutaConsulta(o.db, q, sql);
    defineOk(o, ok);
    if (!ok)
        TrataFalhaSql(o.db, sql, q.lastError(), o.tela, o.registra, o.mostra);
    return ok;
}
} // namespace

QString RetornaSql(const QString &sql, const OpcoesSql &o)
{
    QSqlQuery q = novaConsulta(o.db);
    if (!consulta(q, sql, o)) {
        return QString();
    }
    // An empty string stands alike for a failure, a statement without rows and an empty first
    // value.
    if (q.isSelect() && q.next())
        return q.value(0).toString();
    return QString();
}

QString RetornaSql(const QString &sql, const QSqlDatabase &db) { return RetornaSql(sql, {.db = db}); }

QString RetornaSqlLista(const QString &sql, const QString &separador, const OpcoesSql &o)
{
    QSqlQuery q = novaConsulta(o.db);
    if (!consulta(q, sql, o)) {
        return QString();
    }
    QString r;
    // The separator follows every value, the last one too: rows 1 and 2 with ", " give "1, 2, ".
    while (q.isSelect() && q.next())
        r += q.value(0).toString() + separador;
    return r;
}

QString RetornaSqlLista(const QString &sql, const QString &separador, const QSqlDatabase &db)
{
    return RetornaSqlLista(sql, separador, {.db = db});
}

TRetornaSQLCampos RetornaSqlCampos(const QString &sql, const OpcoesSql &o)
{
    TRetornaSQLCampos r;
    QSqlQuery q = novaConsulta(o.db);
    if (!consulta(q, sql, o)) {
        return r;
    }
    // Set even when no row came back; then every field is empty.
    r.ok = true;
    const int colunas = q.record().count();
    const bool linha = q.isSelect() && q.next();
    // Index 0 is left empty, so column i of the result sits at campos[i + 1]: "select a, b" gives
    // ["", a, b].
    r.campos.append(QString());
    for (int i = 0; i < colunas; ++i)
        r.campos.append(linha ? q.value(i).toString() : QString());
    return r;
}

TRetornaSQLCampos RetornaSqlCampos(const QString &sql, const QSqlDatabase &db)
{
    return RetornaSqlCampos(sql, {.db = db});
}

bool SincronizaDataHora(const QSqlDatabase &db)
{
    QSqlQuery q(db);
    // A plain query: a failure here is neither logged nor shown.
    if (!q.exec(QStringLiteral("select ") + Dialeto::Para(db).Agora()) || !q.next())
        return false;
    // left(19) keeps the first 19 characters, the date and time to the second, and the T of ISO
    // text becomes a space to fit the format.
    const QDateTime servidor = QDateTime::fromString(q.value(0).toString().left(19).replace(QLatin1Char('T'), QLatin1Char(' ')),
                                                     QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!servidor.isValid())
        return false;
    // Seconds from local to server time: a server 90 seconds ahead gives 90.
    Relogio::DefineDeslocamento(QDateTime::currentDateTime().secsTo(servidor));
    return true;
}

QString NomeServidor(const QSqlDatabase &db)
{
    return RetornaSql(Dialeto::Para(db).SqlNomeServidor(), db);
}

bool ExecutandoNoServidor(const QSqlDatabase &db) { return Dialeto::Para(db).NoServidor(db); }

bool ValorDuplicado(const QString &tabela, const QString &colunaResultado, const QString &colunaBusca,
                    const QString &chaveAtual, const QString &valor, const QSqlDatabase &db)
{
    // Any missing name gives false without running a query.
    if (tabela.isEmpty() || colunaResultado.isEmpty() || colunaBusca.isEmpty())
        return false;
    const QString achado = RetornaSql(QStringLiteral("select ") + colunaResultado + QStringLiteral(" from ") + tabela
                                          + QStringLiteral(" where ") + colunaBusca + QStringLiteral(" = ")
                                          + TextoSQL(valor),
                                      db).trimmed();
    // Only the first row counts. A match on the current key is the record itself, not a duplicate:
    // key "7" finding "7" is false, finding "9" is true.
    return !achado.isEmpty() && achado != chaveAtual.trimmed();
}

QString SituacaoUsuario(const QString &codigo, bool mostra, const QSqlDatabase &db)
{
    const QString c = codigo.trimmed();
    // Empty and "-1" codes are taken as no user.
    if (c.isEmpty() || c == QLatin1String("-1"))
        return QString();
    QString situacao;
    // A code that is not an integer runs no query, so its status stays empty and it reads as not
    // registered.
    const auto n = InteiroSQL(c);
    const QString status = n ? RetornaSql(QStringLiteral("select status from usuarios where codusuario = %1").arg(*n),
                                          {.db = db, .mostra = mostra, .registra = mostra}).trimmed()
                             : QString();
    if (status == QLatin1String("A"))
        return QString();
    if (status.isEmpty())
        situacao = QStringLiteral("Usuário não cadastrado.");
    else if (status == QLatin1String("S"))
        situacao = QStringLiteral("Usuário suspenso.");
    else if (status == QLatin1String("C"))
        situacao = QStringLiteral("Usuário cancelado.");
    else
        return QString();
    if (mostra)
        MsgAviso(situacao);
    return situacao;
}

void TestaDesempenho(int consultas, const QString &sql, const QSqlDatabase &db)
{
    if (!MsgConfirma(QStringLiteral("Deseja realmente realizar um teste de performance de comunicação com o servidor "
                                    "de banco de dados ?")
                     + QuebraLinha() + QStringLiteral("Essa operação pode demorar algums minutos.")))
        return;
    // A blank statement is replaced by "select 1".
    const QString texto = sql.trimmed().isEmpty() ? QStringLiteral("select 1") : sql;
    const QTime inicio = QTime::currentTime();
    // Each run goes through RetornaSql, so failures are handled as in any other call.
    for (int i = 0; i < consultas; ++i)
        RetornaSql(texto, db);
    const QTime fim = QTime::currentTime();
    const QString formato = QStringLiteral("hh:mm:ss zzz");
    // The elapsed milliseconds are shown as a time of day, in the same format.
    const QString gasto = QTime(0, 0).addMSecs(inicio.msecsTo(fim)).toString(formato);
    const QString q = QuebraLinha();
    MsgAviso(QStringLiteral("Foram executadas %1 consultas no banco de dados.").arg(consultas) + q
             + QStringLiteral("Inicio = ") + inicio.toString(formato) + q + QStringLiteral("Fim    = ")
             + fim.toString(formato) + q + QStringLiteral("Tempo gasto = ") + gasto);
}

bool GravaArquivoTexto(const QString &texto, const QString &arquivo, bool somenteModoTeste)
{
    // A skipped write counts as success, as does a missing folder below.
    if (somenteModoTeste && !Sistema::ModoTeste)
        return true;
    if (!QFileInfo(arquivo).absoluteDir().exists())
        return true;
    // QSaveFile writes aside and replaces the file only on commit, which reports the failure of
    // any step.
    QSaveFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(texto.toUtf8());
    return f.commit();
}
