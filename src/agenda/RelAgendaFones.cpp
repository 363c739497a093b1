/*
 * Prints the phone book of the Empresas table through a selection form. The form lists every city,
 * lets the user move cities between the available and chosen lists, and pick a person type; Filtro
 * turns these choices into a FiltroAgendaFones. That filter becomes both the SQL query, with the
 * chosen city codes as an IN list, and the "Filtrado por" line. MontaRelatorioAgendaFones runs the
 * query and builds one report group per entry, which Imprimir hands to the preview after closing
 * previews of the same title.
 */
#include "RelAgendaFones.h"
#include "Dialeto.h"
#include "LimitesTempo.h"
#include "Mascaras.h"
#include "NFuncoesADO.h"
#include "Parametros.h"
#include "TFormVisualizacao.h"
#include "Textos.h"
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVBoxLayout>

namespace {

// Splits the code from the name in city list items; the constructor writes this exact text and
// itemCidade reads it back.
const QString separador = QStringLiteral(" - ");

// A blank value gives an empty text rather than a mask applied to nothing, so a missing document
// prints as its bare label.
QString mascara(const QString &valor, const char *m)
{
    const QString t = valor.trimmed();
    return t.isEmpty() ? QString() : AplicaMascara(t, QLatin1String(m));
}

// The code and the name of a list item "007 - NAME".
QPair<qint64, QString> itemCidade(const QString &texto)
{
    const int i = texto.indexOf(separador);
    const QString codigo = i < 0 ? texto : texto.left(i);
    // Example: "007 - CIDADE" gives {7, "CIDADE"}. A text without the separator is read whole as
    // the code with an empty name, and an unreadable code gives -1, which Filtro drops.
    return {InteiroSQL(codigo.trimmed()).value_or(-1), i < 0 ? QString() : texto.mid(i + separador.size()).trimmed()};
}

} // namespace

// Cities come in through a left outer join, so with no city chosen the entries without a city are
// listed too. A type other than "F" or "J" adds no condition, and the lines are joined by line
// breaks and ordered by entry name.
QString ConsultaAgendaFones(const FiltroAgendaFones &f)
{
    QStringList linhas = {
        QStringLiteral("select CodEmpresa, TipoFJ, E.Nome, CPF, RG, NomeFantasia, CNPJ, InscEstadual, EMail,"),
        QStringLiteral("URL, Endereco, Bairro, C.Nome NomeCidade, CEP, Telefone, Fax, Celular, Contato, Nascimento, "
                       "Sexo from Empresas E"),
        QStringLiteral("left outer join cidades C on c.cidcodigo = E.cidade"),
        QStringLiteral("Where (CodEmpresa > 0)"),
    };
    QStringList codigos;
    for (const auto &c : f.cidades)
        codigos << QString::number(c.first);   // whole numbers only
    // With no chosen city there is no city condition at all, rather than an empty IN list.
    if (!codigos.isEmpty())
        linhas << QStringLiteral("and (e.cidade in (") + codigos.join(QLatin1Char(',')) + QStringLiteral("))");
    if (f.tipo == QLatin1String("F"))
        linhas << QStringLiteral("and (TipoFJ = 'F')");
    else if (f.tipo == QLatin1String("J"))
        linhas << QStringLiteral("and (TipoFJ = 'J')");
    linhas << QStringLiteral("Order by E.Nome");
    return linhas.join(QLatin1Char('\n'));
}

QString TextoFiltroAgendaFones(const FiltroAgendaFones &f)
{
    QString t = QStringLiteral("Filtrado por: ");
    // Example: type "J" with cities named A and B gives "Filtrado por:  Tipo de pessoa Jurídica;
    // Cidade(s) A,B".
    t += f.tipo == QLatin1String("F")   ? QStringLiteral(" Tipo de pessoa Física;")
         : f.tipo == QLatin1String("J") ? QStringLiteral(" Tipo de pessoa Jurídica;")
                                        : QStringLiteral(" Tipo de pessoa Todas;");
    if (!f.cidades.isEmpty()) {
        QStringList nomes;
        for (const auto &c : f.cidades)
            nomes << c.second;
        t += QStringLiteral(" Cidade(s) ") + nomes.join(QLatin1Char(','));
    }
    return t;
}

// The report is replaced only after the query succeeds with rows, so when this returns false 'r'
// keeps what it held before.
bool MontaRelatorioAgendaFones(const FiltroAgendaFones &f, Relatorio &r, const QString &caption, const QSqlDatabase &db)
{
    QList<QSqlRecord> linhas;
    SemLimiteDeTempo semLimite(db);   // the whole book may be long
    if (!ConsultaRelatorio(ConsultaAgendaFones(f), caption, linhas, db, QStringLiteral("Nenhuma informação localizada !")))
        return false;
    r = Relatorio();
    r.titulo = QStringLiteral("AGENDA DE TELEFONES");
    r.cabecalho = Parametros::TituloRelatorios();
    r.filtros = {TextoFiltroAgendaFones(f)};
    r.margensMm = QMarginsF(Parametros::MargemEsquerdaRelatorios(), Parametros::MargemSuperiorRelatorios(),
                            Parametros::MargemDireitaRelatorios(), Parametros::MargemInferiorRelatorios());
    // Four unnamed columns in the ratio 4:3:3:3; every detail line below fills exactly four cells,
    // padding with empty texts.
    r.colunas = {{QString(), 4}, {QString(), 3}, {QString(), 3}, {QString(), 3}};
    r.colunasPorGrupo = true;
    for (const QSqlRecord &e : std::as_const(linhas)) {
        auto v = [&e](const char *c) { return e.value(QLatin1String(c)).toString().trimmed(); };
        // An "F" entry shows name, CPF and RG; any other value is printed as a legal person, with
        // trade name, CNPJ and state registration.
        const bool fisica = v("TipoFJ") == QLatin1String("F");
        const QDateTime nasc = e.value(QStringLiteral("Nascimento")).toDateTime();
        // A null or unreadable birth date prints as nothing after its label.
        const QString nascimento = nasc.isValid() ? nasc.toString(QStringLiteral("dd/MM/yyyy")) : QString();
        Relatorio::Grupo g;
        g.titulo = {QStringLiteral("Dados gerais    Código: ") + v("CodEmpresa")};
        auto linha = [&g](const QStringList &c) { g.detalhes << Relatorio::Detalhe{c, {}}; };
        linha({fisica ? QStringLiteral("Nome : ") + v("Nome") : QStringLiteral("N. fantasia: ") + v("NomeFantasia"),
               QStringLiteral("Data de nascimento: ") + nascimento, QStringLiteral("Sexo: ") + v("Sexo"), QString()});
        if (fisica)
            linha({QStringLiteral("Pessoa: Física"), QStringLiteral("CPF : ") + mascara(v("CPF"), "999.999.999-99"),
                   QStringLiteral("RG : ") + v("RG"), QString()});
        else
            linha({QStringLiteral("Pessoa: Jurídica"), QStringLiteral("CNPJ: ") + mascara(v("CNPJ"), "99.999.999/9999-99"),
                   QStringLiteral("Insc. Est.: ") + v("InscEstadual"), QString()});
        linha({QStringLiteral("E-mail: ") + v("EMail"), QStringLiteral("site: ") + v("URL"), QString(), QString()});
        linha({QStringLiteral("Telefone: ") + v("Telefone"), QStringLiteral("Fax: ") + v("Fax"),
               QStringLiteral("Celular: ") + mascara(v("Celular"), "(99)999999999"),
               QStringLiteral("Contato: ") + v("Contato")});
        // This line holds only the heading word for the address line that follows.
        linha({QStringLiteral("Endereço "), QString(), QString(), QString()});
        linha({QStringLiteral("Endereço: ") + v("Endereco"), QStringLiteral("Bairro: ") + v("Bairro"),
               QStringLiteral("Cidade: ") + v("NomeCidade"), QStringLiteral("CEP: ") + mascara(v("CEP"), "99999-999")});
        r.grupos << g;
    }
    // The total counts the rows read, which is also the number of groups.
    r.resumo = {QStringLiteral("Total de %1 contato(s).").arg(linhas.size())};
    return true;
}

// Cities are read once, when the form opens, into the available list in name order. On a failed
// query the failure goes to TrataFalhaSql and the list stays empty. The form deletes itself when
// closed.
TFormRelAgendaFones::TFormRelAgendaFones(QWidget *parent, const QSqlDatabase &d) : QWidget(parent), db(d)
{
    setObjectName(QStringLiteral("FormRelAgendaFones"));
    setWindowTitle(QStringLiteral("Listagem da agenda de telefones"));
    setAttribute(Qt::WA_DeleteOnClose);

    disponiveis = new QListWidget(this);
    disponiveis->setObjectName(QStringLiteral("lbCidades"));
    escolhidas = new QListWidget(this);
    escolhidas->setObjectName(QStringLiteral("lbCidadesSelecionadas"));
    const QString sql = QStringLiteral("Select CidCodigo, Nome from Cidades order by Nome");
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (q.exec(sql)) {
        while (q.next())
            disponiveis->addItem(ZerosEsquerda(q.value(0).toLongLong(), 3) + separador + q.value(1).toString());
    } else {
        TrataFalhaSql(db, sql, q.lastError(), objectName(), true, true);
    }

    auto *inclui = new QPushButton(QStringLiteral(">"), this);
    inclui->setObjectName(QStringLiteral("btInclui"));
    auto *retira = new QPushButton(QStringLiteral("<"), this);
    retira->setObjectName(QStringLiteral("btRetira"));

    auto *tipo = new QGroupBox(QStringLiteral("Tipo pessoa "), this);
    fisica = new QRadioButton(QStringLiteral("Física"), tipo);
    fisica->setObjectName(QStringLiteral("rbFisica"));
    juridica = new QRadioButton(QStringLiteral("Jurídica"), tipo);
    juridica->setObjectName(QStringLiteral("rbJuridica"));
    todas = new QRadioButton(QStringLiteral("Todas"), tipo);
    todas->setObjectName(QStringLiteral("rbTodas"));
    // "Todas" starts checked, so the default filter has no person type.
    todas->setChecked(true);
    auto *lt = new QHBoxLayout(tipo);
    lt->addWidget(fisica);
    lt->addWidget(juridica);
    lt->addWidget(todas);
    lt->addStretch(1);

    auto *imprimir = new QPushButton(QStringLiteral("&Imprimir"), this);
    imprimir->setObjectName(QStringLiteral("btImprimir"));
    auto *sair = new QPushButton(QStringLiteral("&Sair"), this);
    sair->setObjectName(QStringLiteral("btSair"));

    // Grid: the labels sit on row 0; the available list, the arrow buttons and the chosen list
    // share row 1.
    auto *grade = new QGridLayout;
    grade->addWidget(new QLabel(QStringLiteral("Cidades"), this), 0, 0);
    grade->addWidget(new QLabel(QStringLiteral("Cidades selecionadas"), this), 0, 2);
    grade->addWidget(disponiveis, 1, 0);
    auto *setas = new QVBoxLayout;
    setas->addStretch(1);
    setas->addWidget(inclui);
    setas->addWidget(retira);
    setas->addStretch(1);
    grade->addLayout(setas, 1, 1);
    grade->addWidget(escolhidas, 1, 2);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(imprimir);
    botoes->addWidget(sair);
    auto *l = new QVBoxLayout(this);
    l->addLayout(grade, 1);
    l->addWidget(tipo);
    l->addLayout(botoes);
    resize(620, 420);

    connect(inclui, &QPushButton::clicked, this, &TFormRelAgendaFones::Inclui);
    connect(retira, &QPushButton::clicked, this, &TFormRelAgendaFones::Retira);
    connect(imprimir, &QPushButton::clicked, this, &TFormRelAgendaFones::Imprimir);
    connect(sair, &QPushButton::clicked, this, &QWidget::close);
}

// Moves the current item only when it is also selected; takeItem detaches it and the chosen list
// appends it at the end. The available list then keeps the same row index, or the last row when
// the last item was taken, so repeated ">" walks down the list.
void TFormRelAgendaFones::Inclui()
{
    const int i = disponiveis->currentRow();
    if (i < 0 || !disponiveis->currentItem() || !disponiveis->currentItem()->isSelected())
        return;
    escolhidas->addItem(disponiveis->takeItem(i));
    if (disponiveis->count() > 0)
        disponiveis->setCurrentRow(qMin(i, disponiveis->count() - 1));
}

// The item goes back to the end of the available list, not to its place in name order, and no row
// is made current afterwards.
void TFormRelAgendaFones::Retira()
{
    const int i = escolhidas->currentRow();
    if (i < 0 || !escolhidas->currentItem() || !escolhidas->currentItem()->isSelected())
        return;
    disponiveis->addItem(escolhidas->takeItem(i));
}

// Cities follow the chosen list's order, which sets the order of the IN list and of the names in
// the filter line. "Todas" leaves the type empty.
FiltroAgendaFones TFormRelAgendaFones::Filtro() const
{
    FiltroAgendaFones f;
    for (int i = 0; i < escolhidas->count(); ++i) {
        const auto c = itemCidade(escolhidas->item(i)->text());
        if (c.first >= 0)
            f.cidades << c;
    }
    f.tipo = fisica->isChecked() ? QStringLiteral("F") : juridica->isChecked() ? QStringLiteral("J") : QString();
    return f;
}

void TFormRelAgendaFones::Imprimir()
{
    // Previews under this title are closed first so only one listing stays open; a failed or empty
    // query opens no preview.
    FechaVisualizacoes(windowTitle());
    Relatorio r;
    if (MontaRelatorioAgendaFones(Filtro(), r, windowTitle(), db))
        PreparaRelatorio(r, windowTitle());
}

void TFormRelAgendaFones::closeEvent(QCloseEvent *evento)
{
    // Closing the form also closes the previews that carry its title.
    FechaVisualizacoes(windowTitle());
    QWidget::closeEvent(evento);
}
