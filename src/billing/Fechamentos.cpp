/*
 * Runs the closings against the database. NomesDe maps each closing kind to its table and column
 * names, and Candidatas builds the SQL filter for the attendances a closing may take. FechaEmLote
 * creates every due closing for a base date inside one transaction, using set-based inserts.
 * VinculaAtendimentos links the attendances of one manual closing. ComandosDesfazer gives the
 * statements that release a closing's links. The optional aposCabecalho hook runs after the
 * headers and before the links, and a false return stops the work.
 */
#include "Fechamentos.h"
#include "Dialeto.h"
#include "ModeloRegistros.h"
#include "NFuncoesADO.h"
#include "RegrasFechamento.h"
#include "Relogio.h"
#include "Sessao.h"
#include "LimitesTempo.h"
#include "Transacao.h"
#include <QSqlError>
#include <QSqlQuery>

namespace Fechamentos {

// Empty by default. When set, it is called between the header insert and the linking in both
// paths. In the batch, a false return leaves the unit unconfirmed and ok false.
std::function<bool()> aposCabecalho;

const Nomes &NomesDe(TipoFechamento tipo)
{
    // The positional order must match the fields of Nomes. The doctor set has an empty
    // billing-mode name, which callers test to leave billing-mode filters out.
    static const Nomes empresa{
        QStringLiteral("FechamentoEmpresas"), QStringLiteral("FECodigo"), QStringLiteral("CliCodigo"),
        QStringLiteral("FEDataFechamento"), QStringLiteral("FEDataVencimento"), QStringLiteral("FEObservacao"),
        QStringLiteral("FechamentoEmpresasExames"), QStringLiteral("TabPrecoEmpresa"), QStringLiteral("TPECod"),
        QStringLiteral("CliCodigo"), QStringLiteral("TPEDataInicioVigencia"), QStringLiteral("TPEDataFimVigencia"),
        QStringLiteral("TPEDiaFechamento"), QStringLiteral("TPEDiaVencimento"), QStringLiteral("TPEFormaCobranca")};
    static const Nomes medico{
        QStringLiteral("FechamentoMedicos"), QStringLiteral("FMCodigo"), QStringLiteral("ForCod"),
        QStringLiteral("FMDataFechamento"), QStringLiteral("FMDataVencimento"), QStringLiteral("FMObservacao"),
        QStringLiteral("FechamentoMedicosExames"), QStringLiteral("TabPrecoMedico"), QStringLiteral("TPMCod"),
        QStringLiteral("ForCod"), QStringLiteral("TPMDataInicioVigencia"), QStringLiteral("TPMDataFimVigencia"),
        QStringLiteral("TPMDiaFechamento"), QStringLiteral("TPMDiaVencimento"), QString()};
    return tipo == TipoFechamento::Empresa ? empresa : medico;
}

namespace {

// The attendances C a closing of 'dono' up to 'ate' takes (both SQL expressions).
QString Candidatas(TipoFechamento tipo, const QString &dono, const QString &ate)
{
    // Both kinds take exam attendances ('E') dated up to the closing moment. A company takes
    // attendances not yet in a company closing whose patient's company is the owner. A doctor
    // takes attendances with an exam row by that doctor that are not yet linked to a closing of
    // the same doctor, so one attendance can sit in closings of several doctors.
    QString s = QStringLiteral("C.ConsTipo = 'E' and C.ConsData <= %1").arg(ate);
    if (tipo == TipoFechamento::Empresa)
        // attendances paid separately ("A") never go into a closing
        return s + QStringLiteral(" and coalesce(C.FECodigo, 0) = 0 and C.ConsPacienteEmpresa = %1"
                                  " and coalesce(C.ConsFormaCobranca, 'F') <> 'A'").arg(dono);
    return s + QStringLiteral(" and exists (select 1 from ConsultasExames CE where CE.ConsNumero = C.ConsNumero"
                              " and CE.ConsExMedico = %1)"
                              " and not exists (select 1 from FechamentoMedicosExames L join FechamentoMedicos M"
                              " on M.FMCodigo = L.FMCodigo where L.ConsNumero = C.ConsNumero and M.ForCod = %1)")
                   .arg(dono);
}

QString Agora()
{
    return TextoSQL(DataHoraISO(Relogio::Agora()));
}

struct Execucao {
    QSqlDatabase db;
    QString tela;
    QStringList *comandos;
    // When a list was given, each statement is recorded before it runs, so the result lists
    // everything attempted, including the one that failed.
    bool executa(const QString &sql)
    {
        if (comandos)
            *comandos << sql;
        return ExecutaSql(sql, {.db = db, .tela = tela});
    }
    // One row of values; ok false when the statement failed.
    QList<QStringList> linhas(const QString &sql, int colunas, bool *ok)
    {
        if (comandos)
            *comandos << sql;
        // Returns every row read, each cut to 'colunas' values with NULL read as empty text. On
        // failure the query is released before TrataFalhaSql reports it, and an empty list comes
        // back with ok false.
        QList<QStringList> r;
        QSqlQuery q(db);
        q.setForwardOnly(true);
        *ok = q.exec(sql);
        if (!*ok) {
            const QSqlError e = q.lastError();
            q = QSqlQuery();
            TrataFalhaSql(db, sql, e, tela, true, true);
            return r;
        }
        while (q.next()) {
            QStringList l;
            for (int i = 0; i < colunas; ++i)
                l << (q.value(i).isNull() ? QString() : q.value(i).toString());
            r << l;
        }
        return r;
    }
};

} // namespace

ResultadoLote FechaEmLote(TipoFechamento tipo, const QDate &base, const QSqlDatabase &db, const QString &tela)
{
    ResultadoLote r;
    const Nomes &n = NomesDe(tipo);
    const Dialeto &d = Dialeto::Para(db);
    Execucao x{db, tela, &r.comandos};
    ModeloRegistros::ConcluiLeituras(db);
    // a bulk closing is long work: the screens' statement and lock-wait limits are lifted
    // (before the unit, so the rollback of a failure cannot undo the lifting)
    SemLimiteDeTempo semLimite(db);
    Transacao unidade(db);
    // A transaction that cannot begin is reported as the database being busy with another
    // workstation.
    if (!unidade.Iniciada()) {
        TrataFalhaSql(db, QStringLiteral("begin transaction"),
                      QSqlError(QString(), QStringLiteral("O banco de dados está ocupado por outra estação."),
                                QSqlError::TransactionError),
                      tela, true, true);
        return r;
    }
    // Reserves the closing table's numbering, so the max+1 keys computed below are not handed out
    // by another workstation during the unit.
    if (!unidade.Serializa(n.tabela)) {
        TrataFalhaSql(db, QStringLiteral("select max(") + n.chave + QStringLiteral(")"),
                      QSqlError(QString(), QStringLiteral("A numeração de ") + n.tabela
                                               + QStringLiteral(" não pôde ser reservada."),
                                QSqlError::TransactionError),
                      tela, true, true);
        return r;
    }
    const QDateTime momento = RegrasFechamento::FimDoDia(base);

    // the closing and due dates of every pair of days the price tables hold, by the date
    // rules (a day the month lacks is the month's last day)
    bool ok = false;
    // Each distinct pair of days becomes one VALUES row holding the days, the end of the closing
    // day and the start of the due day. A pair that does not parse stops the whole batch. A pair
    // for which FechamentoLote or Vencimento gives no valid date is left out.
    const auto pares = x.linhas(QStringLiteral("select distinct %1, %2 from %3 where %1 between 1 and 31 and %2 between 1 and 31")
                                    .arg(n.diaFechamento, n.diaVencimento, n.tabelaPreco),
                                2, &ok);
    if (!ok)
        return r;
    QStringList calendario;
    for (const QStringList &p : pares) {
        const auto df = InteiroSQL(p.value(0)), dv = InteiroSQL(p.value(1));
        if (!df || !dv)
            return r;
        const QDate f = RegrasFechamento::FechamentoLote(base, int(*df));
        const QDate v = RegrasFechamento::Vencimento(f, int(*dv));
        if (!f.isValid() || !v.isValid())
            continue;
        calendario << QStringLiteral("(%1, %2, %3, %4)")
                          .arg(QString::number(*df), QString::number(*dv),
                               d.LiteralDataHora(RegrasFechamento::FimDoDia(f)),
                               d.LiteralDataHora(RegrasFechamento::InicioDoDia(v)));
    }
    // The highest key before this run, m. Every header inserted here gets a key above m, which the
    // later statements use to tell new closings (> m) from old ones.
    const auto maximo = x.linhas(QStringLiteral("select coalesce(max(%1), 0) from %2").arg(n.chave, n.tabela), 1, &ok);
    if (!ok)
        return r;
    const auto anterior = InteiroSQL(maximo.value(0).value(0));
    if (!anterior)
        return r;
    const QString m = QString::number(*anterior);
    const QString agora = Agora();

    // rule B: the table whose validity holds the base moment, else the one that ends last
    const QString b = TextoSQL(DataHoraISO(momento));
    // Applies the same table ordering as LeDias, one row per owner.
    const QString escolha =
        QStringLiteral("(select T.%1 from %2 T where T.%3 = D.Dono order by case when T.%4 <= %5 and T.%6 >= %5 "
                       "then 0 else 1 end, coalesce(T.%6, '1900-01-01 00:00:00') desc, T.%1 desc limit 1)")
            .arg(n.chavePreco, n.tabelaPreco, n.donoPreco, n.inicio, b, n.fim);
    const QString forma = n.formaCobranca.isEmpty()
                              ? QString()
                              : QStringLiteral(" and coalesce(T.%1, 'F') <> 'A'").arg(n.formaCobranca);

    // With an empty calendar no header is created, and the run goes straight to the report of
    // owners without a due day.
    if (!calendario.isEmpty()) {
        // Cal is the calendar and Esc holds each owner's chosen table. Cand keeps the owners whose
        // chosen table's day pair is in the calendar and who have at least one candidate
        // attendance up to that closing; tables with billing mode "A" are left out. Keys are m
        // plus the row number by owner: with m = 40, owners 7 and 12 get 41 and 42.
        const QString cabecalhos =
            QStringLiteral("with Cal (DiaF, DiaV, Fech, Venc) as (values %1), "
                           "Esc (Dono, Tab) as (select D.Dono, %2 from (select distinct %3 Dono from %4 where %3 is not null) D), "
                           "Cand (Dono, Fech, Venc) as (select E.Dono, Cal.Fech, Cal.Venc from Esc E "
                           "join %4 T on T.%5 = E.Tab join Cal on Cal.DiaF = T.%6 and Cal.DiaV = T.%7 "
                           "where exists (select 1 from Consultas C where %8)%9) "
                           "insert into %10 (%11, %12, %13, %14, Usu_Insert, Dt_Insert) "
                           "select %15 + row_number() over (order by Dono), Dono, Fech, Venc, 0, %16 from Cand")
                .arg(calendario.join(QStringLiteral(", ")), escolha, n.donoPreco, n.tabelaPreco, n.chavePreco,
                     n.diaFechamento, n.diaVencimento, Candidatas(tipo, QStringLiteral("E.Dono"), QStringLiteral("Cal.Fech")),
                     forma, n.tabela, n.chave, n.dono, n.dataFechamento, n.dataVencimento, m, agora);
        if (!x.executa(cabecalhos))
            return r;
        if (aposCabecalho && !aposCabecalho())
            return r;
        // the doctor's attendances are found from the exam rows that doctor performed
        const QString vinculos =
            tipo == TipoFechamento::Empresa
                ? QStringLiteral("insert into %1 (%2, ConsNumero, Usu_Insert, Dt_Insert) "
                                 "select F.%2, C.ConsNumero, 0, %3 from %4 F join Consultas C on %5 where F.%2 > %6")
                      .arg(n.vinculos, n.chave, agora, n.tabela,
                           Candidatas(tipo, QStringLiteral("F.") + n.dono, QStringLiteral("F.") + n.dataFechamento), m)
                : QStringLiteral("insert into FechamentoMedicosExames (FMCodigo, ConsNumero, Usu_Insert, Dt_Insert) "
                                 "select X.FMCodigo, X.ConsNumero, 0, %1 from (select distinct F.FMCodigo, C.ConsNumero "
                                 "from FechamentoMedicos F "
                                 "join ConsultasExames CE on CE.ConsExMedico = F.ForCod "
                                 "join Consultas C on C.ConsNumero = CE.ConsNumero "
                                 "left join (select distinct L.ConsNumero, M.ForCod from FechamentoMedicosExames L "
                                 "join FechamentoMedicos M on M.FMCodigo = L.FMCodigo where M.FMCodigo <= %2) J "
                                 "on J.ConsNumero = C.ConsNumero and J.ForCod = F.ForCod "
                                 "where F.FMCodigo > %2 and C.ConsTipo = 'E' and C.ConsData <= F.FMDataFechamento "
                                 "and J.ConsNumero is null) X")
                      .arg(agora, m);
        if (!x.executa(vinculos))
            return r;
        // the attendance keeps the first closing that took it
        const QString marca =
            QStringLiteral("update Consultas set %1 = N.Codigo from (select L.ConsNumero, min(L.%1) Codigo from %2 L "
                           "where L.%1 > %3 group by L.ConsNumero) N where N.ConsNumero = Consultas.ConsNumero "
                           "and coalesce(Consultas.%1, 0) = 0")
                .arg(n.chave, n.vinculos, m);
        if (!x.executa(marca))
            return r;
    }
    // the owners whose closing day has come but whose chosen table has no valid due day:
    // left open, and told
    const auto semVencimento = x.linhas(QStringLiteral("select distinct %1 from %2 where %1 between 1 and 31 "
                                                       "and (%3 is null or %3 not between 1 and 31)")
                                            .arg(n.diaFechamento, n.tabelaPreco, n.diaVencimento),
                                        1, &ok);
    if (!ok)
        return r;
    QStringList fechamentos;
    // Builds a second calendar of closing days only, for the tables whose due day is missing or
    // out of range.
    for (const QStringList &l : semVencimento) {
        const auto df = InteiroSQL(l.value(0));
        const QDate f = df ? RegrasFechamento::FechamentoLote(base, int(*df)) : QDate();
        if (f.isValid())
            fechamentos << QStringLiteral("(%1, %2)").arg(QString::number(*df), d.LiteralDataHora(RegrasFechamento::FimDoDia(f)));
    }
    if (!fechamentos.isEmpty()) {
        const QString nome = tipo == TipoFechamento::Empresa
                                 ? QStringLiteral("(select P.CliNome from Clientes P where P.CliCodigo = E.Dono)")
                                 : QStringLiteral("(select P.ForNome from Fornecedores P where P.ForCod = E.Dono)");
        // Lists the owners whose chosen table reaches a closing day without a usable due day and
        // who have candidate attendances. Each row gives the owner, the owner's name and the raw
        // due day.
        const auto ignorados = x.linhas(
            QStringLiteral("with Cal (DiaF, Fech) as (values %1), "
                           "Esc (Dono, Tab) as (select D.Dono, %2 from (select distinct %3 Dono from %4 where %3 is not null) D) "
                           "select E.Dono, %5, T.%6 from Esc E join %4 T on T.%7 = E.Tab join Cal on Cal.DiaF = T.%8 "
                           "where (T.%6 is null or T.%6 not between 1 and 31) "
                           "and exists (select 1 from Consultas C where %9)%10 order by E.Dono")
                .arg(fechamentos.join(QStringLiteral(", ")), escolha, n.donoPreco, n.tabelaPreco, nome, n.diaVencimento,
                     n.chavePreco, n.diaFechamento,
                     Candidatas(tipo, QStringLiteral("E.Dono"), QStringLiteral("Cal.Fech")))
                .arg(forma),
            3, &ok);
        if (!ok)
            return r;
        // An owner that does not parse stops the batch without confirming it.
        for (const QStringList &l : ignorados) {
            const auto dono = InteiroSQL(l.value(0));
            if (!dono)
                return r;
            // An empty due day and an out-of-range one are reported with different texts.
            r.ignorados << Ignorado{*dono, l.value(1).trimmed(),
                                    l.value(2).isEmpty()
                                        ? QStringLiteral("sem dia de vencimento na tabela de preço")
                                        : QStringLiteral("dia de vencimento %1 inválido na tabela de preço").arg(l.value(2))};
        }
    }
    // The keys of the closings created in this unit, in ascending order; a key that does not parse
    // is skipped.
    const auto novos = x.linhas(QStringLiteral("select %1 from %2 where %1 > %3 order by %1").arg(n.chave, n.tabela, m), 1, &ok);
    if (!ok)
        return r;
    for (const QStringList &l : novos)
        if (const auto c = InteiroSQL(l.value(0)))
            r.codigos << *c;
    // On a failed commit the codes are dropped, so the caller sees no closing and ok stays false.
    if (!unidade.Confirma()) {
        r.codigos.clear();
        TrataFalhaSql(db, QStringLiteral("commit"), db.lastError(), tela, true, true);
        return r;
    }
    r.ok = true;
    return r;
}

// Two statements run with the same closing key. The first inserts link rows for the owner's
// candidate attendances up to 'fechamento', recording the session user. The second marks with this
// closing only the linked attendances that have no mark yet.
bool VinculaAtendimentos(TipoFechamento tipo, qint64 codigo, qint64 dono, const QDateTime &fechamento,
                         const QSqlDatabase &db, const QString &tela)
{
    if (aposCabecalho && !aposCabecalho())
        return false;
    const Nomes &n = NomesDe(tipo);
    const QString k = QString::number(codigo);
    const QStringList comandos{
        QStringLiteral("insert into %1 (%2, ConsNumero, Usu_Insert, Dt_Insert) select %3, C.ConsNumero, %4, %5 "
                       "from Consultas C where %6")
            .arg(n.vinculos, n.chave, k, QString::number(Sessao::SessaoCodUsuario), Agora(),
                 Candidatas(tipo, QString::number(dono), TextoSQL(DataHoraISO(fechamento)))),
        QStringLiteral("update Consultas set %1 = %2 where coalesce(%1, 0) = 0 and exists (select 1 from %3 L "
                       "where L.ConsNumero = Consultas.ConsNumero and L.%1 = %2)")
            .arg(n.chave, k, n.vinculos),
    };
    return ExecutaSql(comandos, {.db = db, .tela = tela});
}

// For companies, FECodigo is cleared on every attendance marked with this closing or linked to it.
// For doctors, min(case) skips this closing: an attendance linked to closings 5 and 9 passes from
// 5 to 9 when 5 is deleted, and its mark becomes null if no other closing holds it.
QStringList ComandosDesfazer(TipoFechamento tipo, qint64 codigo)
{
    const Nomes &n = NomesDe(tipo);
    const QString k = QString::number(codigo);
    QStringList c;
    if (tipo == TipoFechamento::Empresa)
        c << QStringLiteral("update Consultas set FECodigo = null where FECodigo = %1 or exists (select 1 from "
                            "FechamentoEmpresasExames L where L.ConsNumero = Consultas.ConsNumero and L.FECodigo = %1)")
                 .arg(k);
    else
        // the mark passes to the next closing still holding the attendance, if any
        c << QStringLiteral("update Consultas set FMCodigo = N.Codigo from (select L.ConsNumero, min(case when L.FMCodigo <> %1 "
                            "then L.FMCodigo end) Codigo from FechamentoMedicosExames L where L.ConsNumero in (select ConsNumero "
                            "from FechamentoMedicosExames where FMCodigo = %1) group by L.ConsNumero) N "
                            "where N.ConsNumero = Consultas.ConsNumero and Consultas.FMCodigo = %1")
                 .arg(k);
    // Comes after the mark updates, since those read this closing's link rows to find the
    // attendances.
    c << QStringLiteral("delete from %1 where %2 = %3").arg(n.vinculos, n.chave, k);
    return c;
}

} // namespace Fechamentos
