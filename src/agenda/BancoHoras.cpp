/*
 * Keeps a bank of hours: each row of BancoHoras is one user's period, of type "A" adding its
 * minutes and any other type subtracting them. The namespace functions build the list condition,
 * the overlap check, the duration, the balance report query and the screen's DefinicaoCadastro.
 * TFormBancoHoras adds a period-and-user filter on the listing page and date, start and end boxes
 * on the maintenance page. These boxes are not record fields: the save check copies them into
 * BHDataHoraInicio and BHDataHoraFim, and mostraRegistro copies them back. A shared code-to-nick
 * hash, filled by CarregaNomes, feeds the list's computed Nick column and is reloaded before each
 * filter and after each save.
 */
#include "BancoHoras.h"
#include "CampoBusca.h"
#include "ConjuntoRegistros.h"
#include "Datas.h"
#include "Dialeto.h"
#include "FiltrosEdicao.h"
#include "GradeRegistros.h"
#include "Mensagens.h"
#include "NFuncoesADO.h"
#include "PainelPesquisa.h"
#include "PesquisaLista.h"
#include "Parametros.h"
#include "RegistroEditavel.h"
#include "Relogio.h"
#include "Sistema.h"
#include "TFormSelUsuario.h"
#include "TFormVisualizacao.h"
#include "Telas.h"
#include "TextosTelas.h"
#include "Transacao.h"
#include "Validacoes.h"
#include <QBoxLayout>
#include <QCheckBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

namespace {

// Filtrar and the report write their last SQL to this file in the system folder.
const QString arquivoSql = QStringLiteral("SQL_RelBancoHoras.sql");

QString literal(const QDateTime &d) { return QLatin1Char('\'') + DataHoraSQL(d) + QLatin1Char('\''); }

// Minutes of an entry, + for "A" and - for any other type (either case).
QString minutosComSinal(const QSqlDatabase &db, const QString &prefixo = QString())
{
    // prefixo goes before both the type and the datetime columns. Example: an entry from 08:00 to
    // 10:30 gives +150 for type 'a' and -150 for type 'B'.
    return QStringLiteral("case when upper(%1BHDebCred) = 'A' then 1 else -1 end * %2")
        .arg(prefixo, Dialeto::Para(db).DiferencaData(Dialeto::Unidade::Minuto, prefixo + QStringLiteral("BHDataHoraInicio"),
                                                       prefixo + QStringLiteral("BHDataHoraFim")));
}

QDate lerData(const QString &texto)
{
    // Blank text gives an invalid QDate, which the callers take as no limit or as a missing date.
    return DataEmBranco(texto) ? QDate() : TextoParaDataHora(texto).date();
}


// The list filter passes limpaRecusado true and the record field passes false; each lookup builds
// its own TFormSelUsuario.
DefinicaoBusca buscaUsuario(const QString &mensagem, bool limpaRecusado)
{
    DefinicaoBusca b;
    b.tabela = QStringLiteral("Usuarios");
    b.chave = QStringLiteral("CodUsuario");
    b.nome = QStringLiteral("Nick");
    b.mensagem = mensagem;
    b.dialogo = [](const QSqlDatabase &db) -> QDialog * { return new TFormSelUsuario(nullptr, db); };
    b.limpaRecusado = limpaRecusado;
    return b;
}

} // namespace

namespace BancoHoras {

// Empty text is accepted here, because the save checks presence separately. Example: "8:30" has 4
// characters and gets the format message; "25:00" gets "Hora Inválida!".
bool ConfereHora(const QString &texto)
{
    const QString t = texto.trimmed();
    if (t.isEmpty())
        return true;
    if (t.size() < 5) {
        MsgAviso(QStringLiteral("Informar hora no formato \"00:00\" ! "));
        return false;
    }
    if (!Hora(t).isValid()) {
        MsgAviso(QStringLiteral("Hora Inválida!"));
        return false;
    }
    return true;
}

// Hours come from characters 0–1 and minutes from 3–4, so the separator at index 2 is never read.
// Example: "09:45" gives 09:45; "0945x" reads "5x" as minutes, which fails, and gives an invalid
// QTime.
QTime Hora(const QString &texto)
{
    const QString t = texto.trimmed();
    bool okH = false, okM = false;
    const int h = t.left(2).toInt(&okH);
    const int m = t.mid(3, 2).toInt(&okM);
    if (t.size() < 5 || !okH || !okM || h < 0 || h > 23 || m < 0 || m > 59)
        return {};
    return QTime(h, m);
}

// The base "(BHSeq > 0)" lets every limit be appended with "and". The start limit tests the
// entry's start and the end limit tests its end, so an entry is listed only when it lies wholly
// inside the period.
QString CondicaoLista(const QDate &inicio, const QDate &fim, std::optional<qint64> usuario)
{
    QString c = QStringLiteral("(BHSeq > 0)");
    if (inicio.isValid())
        c += QStringLiteral(" and (BHDataHoraInicio >= '%1')").arg(DataHoraLimite(true, true, inicio));
    if (fim.isValid())
        c += QStringLiteral(" and (BHDataHoraFim <= '%1')").arg(DataHoraLimite(true, false, fim));
    if (usuario)
        c += QStringLiteral(" and (CodUsuario = %1)").arg(*usuario);
    return c;
}

// The four between tests together catch any intersection, including touching ends, because between
// is inclusive. Example: an existing entry from 08:00 to 10:00 and a new one from 10:00 to 11:00
// overlap. proprio is -1 on insert; on edit it is the entry's own BHSeq, so the entry does not
// clash with itself.
bool Sobreposto(const QSqlDatabase &db, qint64 usuario, const QDateTime &inicio, const QDateTime &fim, qint64 proprio)
{
    const QString s = literal(inicio), e = literal(fim);
    QString sql = QStringLiteral("select BHSeq from BancoHoras where CodUsuario = %1 and ("
                                 "(%2 between BHDataHoraInicio and BHDataHoraFim) or "
                                 "(%3 between BHDataHoraInicio and BHDataHoraFim) or "
                                 "(BHDataHoraInicio between %2 and %3) or "
                                 "(BHDataHoraFim between %2 and %3))")
                      .arg(QString::number(usuario), s, e);
    if (proprio >= 0)
        sql += QStringLiteral(" and BHSeq <> %1").arg(proprio);
    return !RetornaSql(sql, db).trimmed().isEmpty();
}

// The minute difference goes through the database function F_ConverteSegHorasStr; an unknown seq
// gives empty text.
QString Duracao(const QSqlDatabase &db, qint64 seq)
{
    return RetornaSql(QStringLiteral("select F_ConverteSegHorasStr(%1) from BancoHoras where BHSeq = %2")
                          .arg(Dialeto::Para(db).DiferencaData(Dialeto::Unidade::Minuto, QStringLiteral("BHDataHoraInicio"),
                                                               QStringLiteral("BHDataHoraFim")),
                               QString::number(seq)),
                      db)
        .trimmed();
}

// An invalid limit is left blank in the text; the nick is whatever the filter's name label shows.
QString TextoFiltro(const FiltroBancoHoras &f)
{
    return QStringLiteral("Filtrado por: Data e hora início ")
        + (f.inicio.isValid() ? DataHoraLimite(false, true, f.inicio) : QString()) + QStringLiteral("; Data e hora fim ")
        + (f.fim.isValid() ? DataHoraLimite(false, false, f.fim) : QString()) + QStringLiteral("; Usuário ") + f.nick
        + QStringLiteral("; ");
}

// Builds one row per user and per entry in the period, with two balances: SaldoInicial sums the
// entries that start before the period, and SaldoTotal sums every entry that ends by the period's
// end, or by now when there is no end date. Example: +120 before the period and -30 inside it give
// an opening balance of 120 and a total of 90. Without a start date the opening join has no rows,
// so the balance shows '0:00'. Users whose two balances are both zero are dropped.
QString ConsultaSaldos(const FiltroBancoHoras &f, const QSqlDatabase &db)
{
    const Dialeto &d = Dialeto::Para(db);
    const QString si = f.inicio.isValid() ? QLatin1Char('\'') + DataHoraLimite(true, true, f.inicio) + QLatin1Char('\'')
                                          : QString();
    const QString ef = f.fim.isValid() ? QLatin1Char('\'') + DataHoraLimite(true, false, f.fim) + QLatin1Char('\'')
                                       : d.Agora();
    const QString soma = QStringLiteral("sum(") + minutosComSinal(db) + QLatin1Char(')');
    QStringList l;
    l << QStringLiteral("select")
      << QStringLiteral("  U.Nick, BH.BHDataHoraInicio, BH.BHDataHoraFim, BH.BHMotivo,")
      << QStringLiteral("  case when upper(BH.BHDebCred) = 'A' then 'Acumular'")
      << QStringLiteral("       when upper(BH.BHDebCred) = 'B' then 'Abater'")
      << QStringLiteral("       else '' end as BHDebCred,")
      << QStringLiteral("  F_ConverteSegHorasStr(%1) as TempoCorrido,")
             .arg(d.DiferencaData(Dialeto::Unidade::Minuto, QStringLiteral("BH.BHDataHoraInicio"),
                                  QStringLiteral("BH.BHDataHoraFim")))
      << QStringLiteral("  coalesce(F_ConverteSegHorasStr(TBI.MinutosInicial), '0:00') as SaldoInicial,")
      << QStringLiteral("  coalesce(F_ConverteSegHorasStr(TBT.MinutosTotal), '0:00') as SaldoTotal")
      << QStringLiteral("from Usuarios U");
    // The period limits sit in the join, not in the where clause, so a user with a balance but no
    // entry in the period still gets one row, with null entry columns.
    QString juncao = QStringLiteral("left outer join BancoHoras BH on BH.CodUsuario = U.CodUsuario");
    if (f.inicio.isValid())
        juncao += QStringLiteral(" and BH.BHDataHoraInicio >= ") + si;
    if (f.fim.isValid())
        juncao += QStringLiteral(" and BH.BHDataHoraFim <= ") + ef;
    l << juncao;
    // the opening balance: the entries that start before the period's first instant, so
    // that an entry starting at 00:00 of "Data início" is counted in the period only
    l << QStringLiteral("left outer join (select CodUsuario, %1 as MinutosInicial from BancoHoras")
             .arg(soma)
      << (f.inicio.isValid() ? QStringLiteral("  where BHDataHoraInicio < ") + si : QStringLiteral("  where 1 = 0"))
      << QStringLiteral("  group by CodUsuario) TBI on TBI.CodUsuario = U.CodUsuario");
    l << QStringLiteral("left outer join (select CodUsuario, %1 as MinutosTotal from BancoHoras").arg(soma)
      << QStringLiteral("  where BHDataHoraFim <= ") + ef
      << QStringLiteral("  group by CodUsuario) TBT on TBT.CodUsuario = U.CodUsuario");
    // Without a user, every user with a code above 0 is included.
    l << (f.usuario ? QStringLiteral("where U.CodUsuario = %1").arg(*f.usuario) : QStringLiteral("where U.CodUsuario > 0"));
    l << QStringLiteral("  and (coalesce(TBI.MinutosInicial, 0) <> 0 or coalesce(TBT.MinutosTotal, 0) <> 0)");
    l << QStringLiteral("order by U.Nick, BH.BHDataHoraInicio");
    return l.join(QLatin1Char('\n'));
}

bool MontaRelatorioBancoHoras(const FiltroBancoHoras &f, Relatorio &r, const QString &caption, const QSqlDatabase &db)
{
    const QString sql = ConsultaSaldos(f, db);
    GravaArquivoTexto(sql, Sistema::PastaSistema() + arquivoSql, true);
    QList<QSqlRecord> linhas;
    // r is reset only after the query succeeds, so a failure leaves the caller's report unchanged.
    if (!ConsultaRelatorio(sql, caption, linhas, db, QStringLiteral("Nenhuma informação localizada !")))
        return false;
    r = Relatorio();
    r.titulo = QStringLiteral("BANCO DE HORAS");
    r.cabecalho = Parametros::TituloRelatorios();
    r.filtros = {TextoFiltro(f)};
    r.margensMm = QMarginsF(Parametros::MargemEsquerdaRelatorios(), Parametros::MargemSuperiorRelatorios(),
                            Parametros::MargemDireitaRelatorios(), Parametros::MargemInferiorRelatorios());
    r.colunas = {{QStringLiteral("Usuário"), 4}, {QStringLiteral("Saldo Inicial"), 2, Qt::AlignRight},
                 {QStringLiteral("Saldo Final"), 2, Qt::AlignRight}};
    r.colunasSub = {{QStringLiteral("Data e hora inicial"), 3}, {QStringLiteral("Data e hora final"), 3},
                    {QStringLiteral("Tempo Ocorrido"), 2, Qt::AlignCenter}, {QStringLiteral("Tipo"), 2}, {QString(), 5}};
    auto momento = [](const QVariant &v) {
        const QDateTime d = v.toDateTime();
        return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy hh:mm")) : QString();
    };
    // A single group is built. Each change of nick opens a Detalhe carrying that user's balances,
    // and each entry row adds a sub line to the last Detalhe; this relies on the query's order by
    // Nick.
    Relatorio::Grupo g;
    QString atual;
    for (const QSqlRecord &l : std::as_const(linhas)) {
        const QString nick = l.value(QStringLiteral("Nick")).toString();
        if (g.detalhes.isEmpty() || nick != atual) {
            g.detalhes << Relatorio::Detalhe{{nick, l.value(QStringLiteral("SaldoInicial")).toString().trimmed(),
                                              l.value(QStringLiteral("SaldoTotal")).toString().trimmed()},
                                             {}};
            atual = nick;
        }
        const QVariant inicio = l.value(QStringLiteral("BHDataHoraInicio"));
        if (inicio.isNull() || !inicio.isValid() || inicio.toString().isEmpty())
            continue;   // a user with a balance and no entry in the period
        g.detalhes.last().sub << QStringList{momento(inicio), momento(l.value(QStringLiteral("BHDataHoraFim"))),
                                             l.value(QStringLiteral("TempoCorrido")).toString().trimmed(),
                                             l.value(QStringLiteral("BHDebCred")).toString().trimmed(),
                                             l.value(QStringLiteral("BHMotivo")).toString()};
    }
    r.grupos << g;
    return true;
}

bool CarregaNomes(const QSqlDatabase &db, const NomesUsuarios &nomes)
{
    // Names are read into a local hash and assigned only after success, so a failed query keeps
    // the previous names. Assigning through the pointer updates the same hash that the list column
    // captured.
    QHash<qint64, QString> lidos;
    QSqlQuery q(db);
    const QString sql = QStringLiteral("select CodUsuario, Nick from Usuarios");
    if (!ExecutaConsulta(db, q, sql)) {
        TrataFalhaSql(db, sql, q.lastError(), QStringLiteral("FormBancoHoras"), true, true);
        return false;
    }
    while (q.next())
        lidos.insert(q.value(0).toLongLong(), q.value(1).toString().trimmed());
    *nomes = lidos;
    return true;
}

DefinicaoCadastro Definicao(const QSqlDatabase &db, NomesUsuarios nomes)
{
    // With no hash given, one is created and loaded once here.
    if (!nomes) {
        nomes = std::make_shared<QHash<qint64, QString>>();
        CarregaNomes(db, nomes);
    }
    using C = CampoCadastro;
    DefinicaoCadastro d;
    d.titulo = QStringLiteral("Banco de horas");
    d.tela = TextosTelas::BancoHoras;
    d.tabela = QStringLiteral("BancoHoras");
    d.chave = QStringLiteral("BHSeq");
    d.tamanho = QSize(700, 500);
    d.lista = {
        ColunaRegistro(QStringLiteral("Nick"), QStringLiteral("Usuário"), TipoDado::Texto, 2, 20,
                       [nomes](const QSqlRecord &linha) -> QVariant {
                           const QVariant c = linha.value(QStringLiteral("CodUsuario"));
                           return c.isNull() ? QString() : nomes->value(c.toLongLong());
                       }),
        {QStringLiteral("BHDataHoraInicio"), QStringLiteral("Data início"), TipoDado::DataHora, 2, 21},
        {QStringLiteral("BHDataHoraFim"), QStringLiteral("Data fim"), TipoDado::DataHora, 2, 21},
        {QStringLiteral("BHDebCred"), QStringLiteral("Tipo"), TipoDado::Texto, 2, 5},
        // read for the login name and the reason below the grid, not shown
        {QStringLiteral("CodUsuario"), QStringLiteral("Cód."), TipoDado::Inteiro, 2, 1},
        {QStringLiteral("BHMotivo"), QStringLiteral("Motivo"), TipoDado::Memo, 2, 1},
    };
    d.colunaBusca = QStringLiteral("BHDataHoraInicio");
    d.rotuloBusca = QStringLiteral("Data início :");
    d.disposicaoPropria = true;
    d.navegacao = true;
    d.releAoAtivar = true;
    // BHDataHoraInicio and BHDataHoraFim have no editor here; their values come from the form's
    // date and time boxes.
    d.campos = {
        C::Codigo(QStringLiteral("BHSeq"), QStringLiteral("Código")),
        C::Busca(QStringLiteral("CodUsuario"), QStringLiteral("Usuário"),
                 buscaUsuario(QStringLiteral("Usuário não cadastrado."), false)),
        C::Lista(QStringLiteral("BHDebCred"), QStringLiteral("Tipo"),
                 {{QStringLiteral("B"), QStringLiteral("Abater")}, {QStringLiteral("A"), QStringLiteral("Acumular")}}),
        C::Memo(QStringLiteral("BHMotivo"), QStringLiteral("Motivo")),
    };
    // Only leaving CodUsuario matters here. The focus is asked back with singleShot so the focus
    // change that caused the leave finishes first. The value is not refused: the handler returns
    // nothing.
    d.aoSairDoCampo = [](RegistroEditavel &r, const QString &coluna) {
        if (coluna.compare(QLatin1String("CodUsuario"), Qt::CaseInsensitive) != 0)
            return;
        // a code that names no user is told by the field itself
        const QString situacao = SituacaoUsuario(r.Texto(coluna), false, r.Banco());
        if (!situacao.isEmpty() && situacao != QLatin1String("Usuário não cadastrado.")) {
            MsgAviso(situacao);
            QTimer::singleShot(0, &r, [&r, coluna] { r.Foco(coluna); });
        }
    };
    // A false return aborts the save, both when serialising fails and when an overlap is found.
    d.dentroDaGravacao = [](RegistroEditavel &r, qint64 codigo) {
        // the overlap is looked for inside the save's unit, so that two workstations
        // saving periods of one user serialise
        if (Transacao *t = Transacao::Ativa(r.Banco()))
            if (!t->Serializa(QStringLiteral("BancoHoras")))
                return false;
        // A code that InteiroSQL cannot read yields no value, and the overlap check is skipped.
        const auto usuario = InteiroSQL(r.Texto(QStringLiteral("CodUsuario")));
        if (usuario && Sobreposto(r.Banco(), *usuario, r.Valor(QStringLiteral("BHDataHoraInicio")).toDateTime(),
                                  r.Valor(QStringLiteral("BHDataHoraFim")).toDateTime(),
                                  r.EstadoEdicao() == RegistroEditavel::Inserindo ? -1 : codigo)) {
            MsgAviso(QStringLiteral("Banco de horas já cadastrado !"));
            r.Foco(QStringLiteral("CodUsuario"));
            return false;
        }
        return true;
    };
    return d;
}

} // namespace BancoHoras

// --- the screen -------------------------------------------------------------------------------

TFormBancoHoras::TFormBancoHoras(QWidget *parent, const QSqlDatabase &db)
    : TFormBancoHoras(parent, db, std::make_shared<QHash<qint64, QString>>())
{
}

// The same names hash is given to the definition's list column and kept in nomes, so reloading it
// here refreshes the grid.
TFormBancoHoras::TFormBancoHoras(QWidget *parent, const QSqlDatabase &db, BancoHoras::NomesUsuarios n)
    : TFormCadastro(BancoHoras::Definicao(db, n), parent, db), banco(db), nomes(n)
{
    montaListagem();
    montaManutencao();
    RegistroEditavel *r = Registro();
    // Moving through the maintenance record refills the boxes; list changes refresh the reason box
    // and the column layout.
    connect(r->Manutencao(), &ConjuntoRegistros::mudou, this, &TFormBancoHoras::mostraRegistro);
    connect(r->Lista(), &ConjuntoRegistros::mudou, this, [this] {
        mostraMotivo();
        ajustaColunas();
    });
    connect(r, &RegistroEditavel::edicaoIniciada, this, [this](bool inclusao) {
        // Only an insert is handled here; an edit keeps the values mostraRegistro put in the
        // boxes.
        if (!inclusao)
            return;
        // a new entry starts now: today in "Data", the current time in both boxes
        const QDateTime agora = Relogio::Agora();
        Registro()->DefineValor(QStringLiteral("BHDataHoraInicio"), agora);
        Registro()->DefineValor(QStringLiteral("BHDataHoraFim"), agora);
        data->setText(agora.toString(QStringLiteral("dd/MM/yyyy")));
        inicio->setText(agora.toString(QStringLiteral("hh:mm")));
        fim->setText(agora.toString(QStringLiteral("hh:mm")));
        horas->clear();
    });
    connect(r, &RegistroEditavel::edicaoEncerrada, this, &TFormBancoHoras::mostraRegistro);
    // Example: condicao "(BHSeq > 0) and (CodUsuario = 3)" and a saved code 57 give "((BHSeq > 0)
    // and (CodUsuario = 3)) or (BHSeq = 57)". The list then moves to entry 57 and the listing page
    // is shown.
    connect(r, &RegistroEditavel::gravado, this, [this](qint64 codigo) {
        // the saved entry is listed even outside the period of the filter
        BancoHoras::CarregaNomes(banco, nomes);
        Registro()->Pesquisa()->DefineRestricao(QStringLiteral("(%1) or (BHSeq = %2)").arg(condicao, QString::number(codigo)));
        Registro()->Pesquisa()->DefineTodos(true);
        Registro()->Lista()->Localiza(QStringLiteral("BHSeq"), codigo);
        Paginas()->setCurrentWidget(PaginaListagem());
    });
    connect(r, &RegistroEditavel::excluido, this, [this] { Paginas()->setCurrentWidget(PaginaListagem()); });
    // Deferred so the grid has settled on the newly shown page before the columns are arranged.
    connect(Paginas(), &QTabWidget::currentChanged, this, [this] { QTimer::singleShot(0, this, &TFormBancoHoras::ajustaColunas); });
    // the first listing: the entries of the current month up to today
    TemporizadorLista()->setInterval(500);
    connect(TemporizadorLista(), &QTimer::timeout, this, [this] {
        if (!todos->isChecked())
            Filtrar();
    });
}

void TFormBancoHoras::montaListagem()
{
    PainelPesquisa *p = Pesquisa();
    p->Grupo()->hide();   // the list is filtered by period and user, not by a typed text
    auto *topo = new QWidget(p);
    topo->setObjectName(QStringLiteral("pnFiltro"));
    auto *g = new QGridLayout(topo);
    g->setContentsMargins(0, 0, 0, 0);

    usuarioLista = new CampoBusca(buscaUsuario(QStringLiteral("Usuario Inválido"), true), topo, banco);
    usuarioLista->setObjectName(QStringLiteral("cbUsuarioLista"));
    usuarioLista->Codigo()->setObjectName(QStringLiteral("edUsuario"));
    usuarioLista->Codigo()->setFixedWidth(70);
    usuarioLista->Botao()->setObjectName(QStringLiteral("btUsuario"));
    usuarioLista->Nome()->setObjectName(QStringLiteral("lbNick"));
    g->addWidget(new QLabel(QStringLiteral("Usuário"), topo), 0, 0);
    g->addWidget(usuarioLista, 0, 1, 1, 2);
    auto *legenda = new QLabel(QStringLiteral("A - Acumular  B - Abater"), topo);
    legenda->setObjectName(QStringLiteral("lbLegenda"));
    g->addWidget(legenda, 1, 1);
    todos = new QCheckBox(QStringLiteral("Todos"), topo);
    todos->setObjectName(QStringLiteral("ckTodos"));
    g->addWidget(todos, 1, 2);

    auto *periodo = new QGroupBox(QStringLiteral(" Período "), topo);
    periodo->setObjectName(QStringLiteral("gbPeriodo"));
    auto *lp = new QHBoxLayout(periodo);
    dataInicio = new QLineEdit(periodo);
    dataInicio->setObjectName(QStringLiteral("edDataInicio"));
    dataFim = new QLineEdit(periodo);
    dataFim->setObjectName(QStringLiteral("edDataFim"));
    for (QLineEdit *e : {dataInicio, dataFim}) {
        DefineMascara(e, QStringLiteral("##/##/####"));
        // The width fits eleven zeros plus 12 pixels of margin.
        e->setFixedWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000")) + 12);
    }
    const QDate hoje = Relogio::Hoje();
    dataInicio->setText(PrimeiroDiaMes(hoje).toString(QStringLiteral("dd/MM/yyyy")));
    dataFim->setText(hoje.toString(QStringLiteral("dd/MM/yyyy")));
    lp->addWidget(new QLabel(QStringLiteral("Data início"), periodo));
    lp->addWidget(dataInicio);
    lp->addWidget(new QLabel(QStringLiteral("Data fim"), periodo));
    lp->addWidget(dataFim);
    g->addWidget(periodo, 0, 3, 2, 1);

    filtrar = new QPushButton(QStringLiteral("Filtrar"), topo);
    filtrar->setObjectName(QStringLiteral("btFiltrar"));
    g->addWidget(filtrar, 0, 4, 2, 1);
    imprimir = new QToolButton(topo);
    imprimir->setObjectName(QStringLiteral("btImprimir"));
    imprimir->setIcon(QIcon::fromTheme(QStringLiteral("document-print"), style()->standardIcon(QStyle::SP_FileDialogDetailedView)));
    imprimir->setIconSize(QSize(24, 24));
    imprimir->setToolTip(QStringLiteral("Imprimir"));
    g->addWidget(imprimir, 0, 5, 2, 1);
    g->setColumnStretch(6, 1);

    motivoLista = new QPlainTextEdit(p);
    motivoLista->setObjectName(QStringLiteral("mmMotivo"));
    motivoLista->setReadOnly(true);
    motivoLista->setMaximumHeight(70);
    // The filter panel goes above the grid and the reason box below it, but only when the panel's
    // layout is a QBoxLayout.
    if (auto *l = qobject_cast<QBoxLayout *>(p->layout())) {
        l->insertWidget(0, topo);
        l->addWidget(motivoLista);
    }

    connect(filtrar, &QPushButton::clicked, this, &TFormBancoHoras::Filtrar);
    // clicked is emitted only by the user, so the setChecked calls in Filtrar and DefineTodos do
    // not call DefineTodos again.
    connect(todos, &QCheckBox::clicked, this, &TFormBancoHoras::DefineTodos);
    connect(imprimir, &QToolButton::clicked, this, &TFormBancoHoras::Imprimir);
}

void TFormBancoHoras::montaManutencao()
{
    QWidget *painel = PainelCampos();
    auto *g = new QGridLayout(painel);
    data = new QLineEdit(painel);
    data->setObjectName(QStringLiteral("edData"));
    DefineMascara(data, QStringLiteral("##/##/####"));
    inicio = new QLineEdit(painel);
    inicio->setObjectName(QStringLiteral("edInicio"));
    fim = new QLineEdit(painel);
    fim->setObjectName(QStringLiteral("edFim"));
    for (QLineEdit *e : {data, inicio, fim})
        e->setFixedWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000")) + 12);
    for (QLineEdit *e : {inicio, fim}) {
        DefineMascara(e, QStringLiteral("##:##"));
        // The filter checks the time when either box loses focus; see eventFilter.
        e->installEventFilter(this);
    }
    horas = new QLabel(painel);
    horas->setObjectName(QStringLiteral("lbHoras"));

    // Moves the base class's label into this panel at column 0 and places the field's container
    // across columns 1–5.
    auto rotulo = [&](const QString &coluna, int linha) {
        if (QLabel *r = RotuloCampo(coluna)) {
            r->setParent(painel);
            g->addWidget(r, linha, 0, Qt::AlignRight);
        }
        g->addWidget(ConteinerCampo(coluna), linha, 1, 1, 5, Qt::AlignLeft);
    };
    rotulo(QStringLiteral("BHSeq"), 0);
    rotulo(QStringLiteral("CodUsuario"), 1);
    rotulo(QStringLiteral("BHDebCred"), 2);
    g->addWidget(new QLabel(QStringLiteral("Data"), painel), 3, 0, Qt::AlignRight);
    g->addWidget(data, 3, 1);
    g->addWidget(new QLabel(QStringLiteral("Início"), painel), 3, 2, Qt::AlignRight);
    g->addWidget(inicio, 3, 3);
    g->addWidget(new QLabel(QStringLiteral("Fim"), painel), 3, 4, Qt::AlignRight);
    g->addWidget(fim, 3, 5, Qt::AlignLeft);
    g->addWidget(new QLabel(QStringLiteral("Horas"), painel), 4, 0, Qt::AlignRight);
    g->addWidget(horas, 4, 1);
    if (QLabel *r = RotuloCampo(QStringLiteral("BHMotivo"))) {
        r->setParent(painel);
        g->addWidget(r, 5, 0, Qt::AlignRight | Qt::AlignTop);
    }
    g->addWidget(ConteinerCampo(QStringLiteral("BHMotivo")), 5, 1, 1, 6);
    g->setColumnStretch(6, 1);
    g->setRowStretch(5, 1);
    // The tab order places the three boxes, which are not record fields, between the type and the
    // reason.
    setTabOrder(Campo(QStringLiteral("BHDebCred")), data);
    setTabOrder(data, inicio);
    setTabOrder(inicio, fim);
    setTabOrder(fim, Campo(QStringLiteral("BHMotivo")));

    // the save copies the date and times into the record and checks them, in this order
    Registro()->conferenciaCampos = [this, anterior = Registro()->conferenciaCampos] {
        if (anterior && !anterior())
            return false;
        RegistroEditavel *r = Registro();
        auto recusa = [this](QWidget *w, const QString &mensagem) {
            MsgAviso(mensagem);
            MostraPaginasDe(w);
            w->setFocus(Qt::OtherFocusReason);
            return false;
        };
        if (r->Texto(QStringLiteral("CodUsuario")).trimmed().isEmpty())
            return recusa(Campo(QStringLiteral("CodUsuario")), QStringLiteral("Informe o usuário !"));
        const QDate dia = lerData(data->text());
        if (!dia.isValid())
            return recusa(data, QStringLiteral("Informe a data início !"));
        // Fewer than 4 characters is refused here, e.g. "9:3"; a 4-character time then fails in
        // ConfereHora.
        if (inicio->text().trimmed().size() < 4)
            return recusa(inicio, QStringLiteral("Informe a hora início !"));
        if (fim->text().trimmed().size() < 4)
            return recusa(fim, QStringLiteral("Informe a hora fim !"));
        // ConfereHora shows its own message, so only the focus is set here.
        for (QLineEdit *e : {inicio, fim})
            if (!BancoHoras::ConfereHora(e->text())) {
                e->setFocus(Qt::OtherFocusReason);
                return false;
            }
        const QDateTime s(dia, BancoHoras::Hora(inicio->text()));
        const QDateTime e(dia, BancoHoras::Hora(fim->text()));
        r->DefineValor(QStringLiteral("BHDataHoraInicio"), s);
        r->DefineValor(QStringLiteral("BHDataHoraFim"), e);
        // Both times share dia, so equal times and periods that cross midnight are refused.
        // Example: start 10:00 and end 09:30 give "Período inválido !" with the focus on the date.
        if (!(s < e))
            return recusa(data, QStringLiteral("Período inválido !"));
        if (r->Texto(QStringLiteral("BHMotivo")).trimmed().isEmpty())
            return recusa(Campo(QStringLiteral("BHMotivo")), QStringLiteral("Informe o motivo do Banco de Horas."));
        if (r->Texto(QStringLiteral("BHDebCred")).trimmed().isEmpty())
            return recusa(Campo(QStringLiteral("BHDebCred")), QStringLiteral("Informe a tipo do Agendamento."));
        return true;
    };
}

void TFormBancoHoras::mostraRegistro()
{
    RegistroEditavel *r = Registro();
    // Skipped while inserting, so the values the edit set or the user typed are not overwritten.
    if (r->EstadoEdicao() == RegistroEditavel::Inserindo)
        return;
    const QDateTime s = r->Valor(QStringLiteral("BHDataHoraInicio")).toDateTime();
    const QDateTime e = r->Valor(QStringLiteral("BHDataHoraFim")).toDateTime();
    // With no record or no start time, every box is cleared.
    const bool ha = !r->Manutencao()->Vazio() && s.isValid();
    data->setText(ha ? s.toString(QStringLiteral("dd/MM/yyyy")) : QString());
    inicio->setText(ha ? s.toString(QStringLiteral("hh:mm")) : QString());
    fim->setText(ha && e.isValid() ? e.toString(QStringLiteral("hh:mm")) : QString());
    // The duration is read from the database by code, so it reflects the saved row, not unsaved
    // changes.
    horas->setText(ha ? BancoHoras::Duracao(banco, r->Codigo()) : QString());
}

void TFormBancoHoras::mostraMotivo()
{
    // read with the list: no statement runs while its rows are being read
    const bool ha = Registro()->Lista()->Aberto() && !Registro()->Lista()->Vazio();
    motivoLista->setPlainText(ha ? Registro()->Lista()->Valor(QStringLiteral("BHMotivo")).toString() : QString());
}

bool TFormBancoHoras::validaPeriodo()
{
    if (ValidaPeriodo(dataInicio->text(), dataFim->text(), false, 0, 0, true, true))
        return true;
    // On a refused period the focus goes to the start date.
    dataInicio->setFocus(Qt::OtherFocusReason);
    return false;
}

BancoHoras::FiltroBancoHoras TFormBancoHoras::Filtro() const
{
    BancoHoras::FiltroBancoHoras f;
    f.inicio = lerData(dataInicio->text());
    f.fim = lerData(dataFim->text());
    const QString codigo = usuarioLista->Codigo()->text().trimmed();
    // An empty code leaves usuario unset, so the listing and the report cover every user.
    if (!codigo.isEmpty())
        f.usuario = InteiroSQL(codigo);
    f.nick = usuarioLista->Nome()->text();
    return f;
}

bool TFormBancoHoras::Filtrar()
{
    if (!validaPeriodo())
        return false;
    const BancoHoras::FiltroBancoHoras f = Filtro();
    condicao = BancoHoras::CondicaoLista(f.inicio, f.fim, f.usuario);
    // The names are reloaded before the list reads, so new or renamed users show their nick.
    BancoHoras::CarregaNomes(banco, nomes);
    Registro()->Pesquisa()->DefineRestricao(condicao);
    todos->setChecked(false);
    // The SQL is written to the file after the restriction is set and before the list reloads.
    GravaArquivoTexto(Registro()->Pesquisa()->SqlAtual(), Sistema::PastaSistema() + arquivoSql, true);
    const bool ok = Registro()->Pesquisa()->DefineTodos(true);
    mostraMotivo();
    return ok;
}

void TFormBancoHoras::DefineTodos(bool marcado)
{
    todos->setChecked(marcado);
    // unchecked, the list shows nothing until "Filtrar"
    condicao = marcado ? QStringLiteral("BHSeq > 0") : QStringLiteral("BHSeq < 0");
    BancoHoras::CarregaNomes(banco, nomes);
    Registro()->Pesquisa()->DefineRestricao(condicao);
    Registro()->Pesquisa()->DefineTodos(true);
    mostraMotivo();
}

void TFormBancoHoras::Imprimir()
{
    // Previews with this window's title are closed before the period is checked, so even a refused
    // print closes them.
    FechaVisualizacoes(windowTitle());
    if (!validaPeriodo())
        return;
    Relatorio r;
    if (!BancoHoras::MontaRelatorioBancoHoras(Filtro(), r, windowTitle(), banco))
        return;
    // the preview gets the room of the main window's side panel while it opens
    PainelVerificacoes(true);
    PreparaRelatorio(r, windowTitle());
    PainelVerificacoes(false);
}

void TFormBancoHoras::ajustaColunas()
{
    // the user's code and the reason (shown below) are read, not shown
    GradeRegistros *grade = Pesquisa()->Grade();
    const QAbstractItemModel *m = grade->model();
    // Columns are hidden by header text, so a changed header in Definicao would show them again.
    for (int c = 0; m && c < m->columnCount(); ++c) {
        const QString t = m->headerData(c, Qt::Horizontal).toString();
        if ((t == QStringLiteral("Cód.") || t == QStringLiteral("Motivo")) && !grade->isColumnHidden(c))
            grade->setColumnHidden(c, true);
    }
    // the first column takes the width the others leave, also when the window is resized
    QHeaderView *cabecalho = grade->horizontalHeader();
    // The first visible column in visual order stretches; with stretchLastSection off, only that
    // column absorbs the spare width.
    for (int v = 0; m && v < m->columnCount(); ++v)
        if (const int c = cabecalho->logicalIndex(v); !grade->isColumnHidden(c)) {
            cabecalho->setStretchLastSection(false);
            cabecalho->setSectionResizeMode(c, QHeaderView::Stretch);
            break;
        }
}

void TFormBancoHoras::resizeEvent(QResizeEvent *evento)
{
    TFormCadastro::resizeEvent(evento);
    // Reapplies the column layout after the base class has resized the form.
    ajustaColunas();
}

bool TFormBancoHoras::eventFilter(QObject *objeto, QEvent *evento)
{
    // Checked only while editing, and not when the focus leaves for a popup.
    if (evento->type() == QEvent::FocusOut && (objeto == inicio || objeto == fim)
        && static_cast<QFocusEvent *>(evento)->reason() != Qt::PopupFocusReason
        && Registro()->EstadoEdicao() != RegistroEditavel::Navegando) {
        auto *e = static_cast<QLineEdit *>(objeto);
        // A refused time keeps its text: ConfereHora shows the message and the focus is asked back
        // on the next event-loop turn. The event always goes on to the base class.
        if (!BancoHoras::ConfereHora(e->text()))
            QTimer::singleShot(0, e, [e] { e->setFocus(Qt::OtherFocusReason); });
    }
    return TFormCadastro::eventFilter(objeto, evento);
}
