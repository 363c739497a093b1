/*
 * Drives the city registry screens and the city-merging routine through widget-level tests, each
 * against freshly created tables. init opens the database, creates Cidades and the four tables
 * that hold city references, and logs in as user 1. cleanup closes every screen collected in telas
 * and ends the session, so no test sees another's rows. Helpers seed Cidades from pipe-separated
 * rows, put a reference to given cities in every city column, and open the form (optionally
 * already inserting). Each _data table feeds its test row by row, and the messages captured by msg
 * are compared as exact texts.
 */
#include "Configuracoes.h"
#include "ConjuntoRegistros.h"
#include "ContratoSelecao.h"
#include "DefinicoesTabelas.h"
#include "Lancador.h"
#include "NFuncoesADO.h"
#include "OperacoesEsquema.h"
#include "PainelPesquisa.h"
#include "RegistroEditavel.h"
#include "RoteiroModal.h"
#include "Sessao.h"
#include "TFormCidades.h"
#include "TFormSelCidade.h"
#include "TFormUnificacaoCidades.h"
#include "TFrameDBToolBar.h"
#include "TesteTela.h"
#include "Telas.h"
#include "TextosTelas.h"
#include "UnificacaoCidades.h"
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QTemporaryDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

// Cities on both engines: the corrections made when the registry opens, the checks on
// leaving a field and on saving (foreign cities, IBGE codes, duplicates), deletion
// refused while an address names the city, the selection dialog, and the merging of
// duplicate cities (every reference moved, the merged cities deleted, all or nothing).
class TstCidades : public QObject, private TesteTela
{
    Q_OBJECT
private:
    // The tests look for an entry ending in "|E" after a deletion and one ending in "|V" after
    // opening the unification screen.
    const QStringList &direitos() const { return ambiente->direitos.pedidos; }   // "screen|letter" asked
    // QPointer entries turn null when a screen deletes itself, so cleanup never touches a freed
    // widget.
    QList<QPointer<QWidget>> telas;
    // Rows "codigo|nome|uf|ibgeCidade|ibgeUF|pais|ibgePais" (empty parts are NULL).
    bool insereCidades(const QStringList &linhas);
    // The form has no parent and uses the test database. It is recorded in telas before it is
    // shown, so cleanup closes it even when showing fails. Callers treat a null result as failure.
    TFormCidades *abre();
    // The screen opened over CAMPINAS (SP) and a foreign city (ARGENTINA), with a new
    // city being included on its maintenance page; nullptr when it did not get there.
    TFormCidades *abreIncluindo();
    // Returns null when no child line edit has that object name. Several callers dereference the
    // result directly, so a renamed field crashes the test instead of failing it.
    static QLineEdit *campo(QWidget *f, const QString &nome) { return f->findChild<QLineEdit *>(nome); }
    // The click runs the button's slot before returning, so its messages and record state can be
    // checked on the next line.
    static void pressiona(TFormCidades *f, TFrameDBToolBar::Botao b) { f->BarraFerramentas()->BotaoDe(b)->click(); }
    // Types into a field and leaves it for the name field (or the UF field).
    static void digitaESai(TFormCidades *f, const QString &coluna, const QString &texto);
    // Every city column holds a reference to each of these cities.
    bool referenciaEmTodasAsColunas(const QList<qint64> &cidades);

private slots:
    void init();
    void cleanup();
    void abrirNaoMudaDados();
    void sairDoCampo_data();
    void sairDoCampo();
    void gravacao_data();
    void gravacao();
    void exclusao_data();
    void exclusao();
    void selecao();
    void unificacao_data();
    void unificacao();
    void telaUnificacao();
    void codigoDaCidadePadrao_data();
    void codigoDaCidadePadrao();
    void botoesDaManutencao();
};

namespace {

// The key column each table with a city column needs on insert.
QString chaveDe(const QString &tabela)
{
    if (tabela == QLatin1String("Clientes"))
        return QStringLiteral("CliCodigo");
    if (tabela == QLatin1String("Fornecedores"))
        return QStringLiteral("ForCod");
    if (tabela == QLatin1String("Empresas"))
        return QStringLiteral("CodEmpresa");
    return QStringLiteral("LojaCodigo");
}

} // namespace

void TstCidades::init()
{
    // Errors are logged here. unificacao and codigoDaCidadePadrao later count rows in
    // LogErroSistema to tell a logged failure from a silent one.
    AbreBanco(Preparo::LogErros);
    CriaTabelas({"Cidades", "Clientes", "Fornecedores", "Empresas", "Lojas"});
    // gravacao expects Usu_insert to be 1 on the saved row, which comes from this login.
    Entra(1);
}

void TstCidades::cleanup()
{
    // Screens are closed before the session ends, while their database connection is still open.
    FechaTelas(telas);
    Encerra();
}

bool TstCidades::insereCidades(const QStringList &linhas)
{
    for (const QString &l : linhas) {
        // QStringList::value returns an empty string past the last part. A short row such as
        // "1|CAMPINAS|SP" therefore stores NULL in the four trailing columns.
        const QStringList c = l.split(QLatin1Char('|'));
        QVariantList v;
        for (int i = 0; i < 7; ++i) {
            const QString p = c.value(i);
            // Parts 0, 3, 4 and 6 (CidCodigo and the three IBGE codes) are bound as integers. Text
            // that is not a number becomes 0 through toLongLong.
            v << (p.isEmpty() ? QVariant() : (i == 0 || i == 3 || i == 4 || i == 6) ? QVariant(p.toLongLong()) : QVariant(p));
        }
        // Stops at the first failing insert. Rows inserted before it stay in the table.
        if (!ExecutaSqlValores(QStringLiteral("insert into Cidades (CidCodigo, Nome, UF, IBGECodCidade, IBGECodUF, Pais, "
                                              "IBGECodPais) values (?, ?, ?, ?, ?, ?, ?)"),
                               v, db()))
            return false;
    }
    return true;
}

bool TstCidades::referenciaEmTodasAsColunas(const QList<qint64> &cidades)
{
    // The key counter is shared across every city and column, so each inserted row gets a distinct
    // key. Each row sets only its key and one city column. With cities {1,2,3,4}, each table's
    // keys rise with the city order, so the per-column lists read "1,2,3,4," when ordered by key.
    int chave = 0;
    for (qint64 cidade : cidades)
        for (const ColunaCidade &c : UnificacaoCidades::Colunas())
            if (!ExecutaSql(QStringLiteral("insert into %1 (%2, %3) values (%4, %5)")
                                .arg(c.tabela, chaveDe(c.tabela), c.coluna)
                                .arg(++chave)
                                .arg(cidade),
                            db()))
                return false;
    return true;
}

TFormCidades *TstCidades::abre()
{
    auto *f = new TFormCidades(nullptr, db());
    telas << f;
    // Whatever MostraTela returns is passed on; a null means the form did not get shown.
    return MostraTela(f, true);
}

TFormCidades *TstCidades::abreIncluindo()
{
    // Codes 1 and 2 are taken, so gravacao reads the newly saved city as CidCodigo 3. ARGENTINA
    // with code 32 is the foreign country that the "already registered" rows collide with.
    if (!insereCidades({QStringLiteral("1|CAMPINAS|SP|3509502|35|BRASIL|1058"),
                        QStringLiteral("2|EXTERIOR|EX|9999999|99|ARGENTINA|32")}))
        return nullptr;
    TFormCidades *f = abre();
    if (!f)
        return nullptr;
    // The maintenance page must be current before Incluir; sairDoCampo then expects the cursor in
    // Nome.
    f->Paginas()->setCurrentWidget(f->PaginaManutencao());
    pressiona(f, TFrameDBToolBar::Incluir);
    return f;
}

void TstCidades::digitaESai(TFormCidades *f, const QString &coluna, const QString &texto)
{
    QLineEdit *e = campo(f, coluna);
    // A failed check returns from this helper only. QTest still marks the calling test as failed,
    // but that test goes on with its next line.
    QVERIFY2(e, qPrintable(coluna));
    e->setFocus();
    // Clearing with selectAll and a Delete key press goes through key events, so the field reacts
    // as it would to typing.
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    QTest::keyClicks(e, texto);
    // Moving the focus away runs the leave-field checks. Nome moves to UF because moving from Nome
    // to Nome would change nothing.
    campo(f, coluna == QLatin1String("Nome") ? QStringLiteral("UF") : QStringLiteral("Nome"))->setFocus();
}

// ---------------------------------------------------------------------------------------

// Opening the registry writes nothing: the stored cities are put right by a migration
// step (tests/schema), in the unit of the chain.
void TstCidades::abrirNaoMudaDados()
{
    QVERIFY(AlteraColuna(QStringLiteral("not"), QStringLiteral("Cidades"), QStringLiteral("DDD"), QStringLiteral("add"),
                         QStringLiteral("char(2)"), db()));
    QVERIFY(insereCidades({
        QStringLiteral("1|CAMPINAS|SP|3509502|35|BRASIL|"),        // Brazil without a code
        QStringLiteral("2|SANTOS|SP|3548500|35|Brazil|1058"),       // 1058 under another name
        QStringLiteral("3|EXTERIOR|EX|9999999|99|ARGENTINA|32"),    // a foreign code is kept
        QStringLiteral("4|EXTERIOR|EX|9999999|99|CHILE|15800"),     // not a 4-digit code
        QStringLiteral("5|LIMA|PE|2609907|26|  BRASIL |7"),         // Brazil with a wrong code
    }));
    // Each row reads "Pais:code", with NULL shown as empty. RetornaSqlLista ends every item with
    // the separator, hence the trailing ";" in the expected text.
    const QString paises = QStringLiteral("select coalesce(Pais, '') || ':' || coalesce(cast(IBGECodPais as "
                                          "varchar(10)), '') from Cidades order by CidCodigo");
    const QString antes = RetornaSqlLista(paises, QStringLiteral(";"), db());
    QCOMPARE(antes, QStringLiteral("BRASIL:;Brazil:1058;ARGENTINA:32;CHILE:15800;  BRASIL :7;"));
    // The form is shown directly instead of through abre, so only the opening itself runs before
    // the rows are compared again.
    auto *f = new TFormCidades(nullptr, db());
    telas << f;
    f->show();
    QVERIFY(QTest::qWaitForWindowExposed(f));
    QCOMPARE(RetornaSqlLista(paises, QStringLiteral(";"), db()), antes);
    QVERIFY(!TipoNoCatalogo(QStringLiteral("Cidades"), QStringLiteral("DDD"), db()).isEmpty());
    QCOMPARE(msg->mensagens.size(), 0);
}

void TstCidades::sairDoCampo_data()
{
    QTest::addColumn<QString>("coluna");
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<QString>("mensagem");
    // afterwards: Nome|UF|IBGECodCidade|IBGECodUF|Pais|IBGECodPais
    QTest::addColumn<QString>("depois");
    // In "depois", an empty part means that field is empty after leaving. A new record starts with
    // BRASIL and 1058, as the untouched tails show. Typing URUGUAI turns the city fields into
    // EXTERIOR, EX, 9999999 and 99, and clears the country code.
    QTest::newRow("outro país vira exterior")
        << "Pais" << "URUGUAI" << "" << "EXTERIOR|EX|9999999|99|URUGUAI|";
    // ARGENTINA already belongs to city 2, so the message appears and the country code keeps the
    // new record's 1058.
    QTest::newRow("país estrangeiro já cadastrado")
        << "Pais" << "ARGENTINA" << "País já cadastrado." << "||||ARGENTINA|1058";
    QTest::newRow("código de outro país vira exterior")
        << "IBGECodPais" << "5860" << "" << "EXTERIOR|EX|9999999|99||5860";
    QTest::newRow("código de país já cadastrado")
        << "IBGECodPais" << "32" << "Código IBGE do País já cadastrado." << "||||BRASIL|32";
    // Even a six-digit city code fills the UF code with its first two digits (35) while the length
    // message appears.
    QTest::newRow("código da cidade com 6 dígitos")
        << "IBGECodCidade" << "350950" << "Código IBGE do município deve conter 7 caracteres !" << "||350950|35|BRASIL|1058";
    // 3304557 fills IBGECodUF with 33, its first two digits, and shows no message.
    QTest::newRow("código da cidade preenche o da UF")
        << "IBGECodCidade" << "3304557" << "" << "||3304557|33|BRASIL|1058";
    QTest::newRow("código da cidade já cadastrado")
        << "IBGECodCidade" << "3509502" << "Código IBGE da cidade já cadastrado." << "||3509502|35|BRASIL|1058";
    QTest::newRow("código da UF com 1 dígito")
        << "IBGECodUF" << "3" << "Código IBGE da UF deve conter 2 caracteres !" << "|||3|BRASIL|1058";
    // The typed text is shown upper-cased. CAMPINAS matches seeded city 1, so the name message
    // appears.
    QTest::newRow("mesmo nome em outro estado")
        << "Nome" << "campinas" << "Nome da cidade já cadastrado." << "CAMPINAS||||BRASIL|1058";
    QTest::newRow("nome novo") << "Nome" << "SOROCABA" << "" << "SOROCABA||||BRASIL|1058";
    // Digits are dropped and letters upper-cased: "s1p" ends as "SP" with no message.
    QTest::newRow("UF não aceita dígitos") << "UF" << "s1p" << "" << "|SP|||BRASIL|1058";
}

void TstCidades::sairDoCampo()
{
    QFETCH(QString, coluna);
    QFETCH(QString, digitado);
    QFETCH(QString, mensagem);
    QFETCH(QString, depois);
    TFormCidades *f = abreIncluindo();
    QVERIFY(f);
    QCOMPARE(f->Registro()->EstadoEdicao(), int(RegistroEditavel::Inserindo));
    // Incluir puts the cursor in Nome; digitaESai relies on this when it moves focus.
    QVERIFY(campo(f, QStringLiteral("Nome"))->hasFocus());
    digitaESai(f, coluna, digitado);
    QCOMPARE(msg->Textos(), mensagem.isEmpty() ? QStringList() : QStringList{mensagem});
    // On a refusal the focus goes back to the offending field. QTRY waits because the focus change
    // may happen later in the event loop.
    if (!mensagem.isEmpty())
        QTRY_VERIFY(campo(f, coluna)->hasFocus());
    QStringList valores;
    for (const char *c : {"Nome", "UF", "IBGECodCidade", "IBGECodUF", "Pais", "IBGECodPais"})
        valores << campo(f, QLatin1String(c))->text();
    QCOMPARE(valores.join(QLatin1Char('|')), depois);
    // Discards the pending insert so cleanup closes a screen that is not in the middle of editing.
    f->Registro()->Descartar();
}

void TstCidades::gravacao_data()
{
    // typed: Nome|UF|IBGECodCidade|IBGECodUF|Pais|IBGECodPais
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<QString>("mensagem");   // empty: saved
    // The field that must hold the focus after a refusal; empty when the row saves.
    QTest::addColumn<QString>("foco");
    QTest::addColumn<QString>("gravado");    // the saved row, as typed above
    QTest::newRow("sem nome") << "|SP|3509502|35|BRASIL|1058" << "Cidade deve ser informada !" << "Nome" << "";
    QTest::newRow("sem código da cidade") << "ITU|SP||35|BRASIL|1058" << "Informe o código IBGE da cidade."
                                          << "IBGECodCidade" << "";
    QTest::newRow("sem UF") << "ITU||3523909|35|BRASIL|1058" << "UF deve ser informada !" << "UF" << "";
    QTest::newRow("UF de uma letra") << "ITU|S|3523909|35|BRASIL|1058" << "UF Inválido !!" << "UF" << "";
    QTest::newRow("sem código da UF") << "ITU|SP|3523909||BRASIL|1058" << "Informe o código IBGE da UF."
                                      << "IBGECodUF" << "";
    QTest::newRow("sem país") << "ITU|SP|3523909|35||1058" << "País deve ser informado !" << "Pais" << "";
    QTest::newRow("sem código do país") << "ITU|SP|3523909|35|BRASIL|" << "Informe o código IBGE do País."
                                        << "IBGECodPais" << "";
    // 3509502 starts with 35, not the typed 33, so the UF code is refused.
    QTest::newRow("UF de outro estado")
        << "ITU|SP|3509502|33|BRASIL|1058"
        << "Código IBGE da UF difere dos dois primeiros dígitos do código IBGE da cidade !" << "IBGECodUF" << "";
    QTest::newRow("código de 6 dígitos") << "ITU|SP|352390|35|BRASIL|1058"
                                         << "Código IBGE do município deve conter 7 caracteres !" << "IBGECodCidade" << "";
    // The IBGE code differs from city 1's, yet "Campinas" with "sp" under BRASIL is refused. Name
    // and UF are compared without regard to case.
    QTest::newRow("mesma cidade, UF e país") << "Campinas|sp|3509503|35|BRASIL|1058" << "Cidade Já Cadastrada !"
                                             << "Nome" << "";
    QTest::newRow("cidade brasileira") << "ITU|SP|3523909|35|BRASIL|1058" << "" << ""
                                       << "ITU|SP|3523909|35|BRASIL|1058";
    QTest::newRow("mesmo nome em outro estado") << "CAMPINAS|GO|5204904|52|BRASIL|1058" << "" << ""
                                                << "CAMPINAS|GO|5204904|52|BRASIL|1058";
    // A foreign city is saved as EXTERIOR, EX, 9999999 and 99, while the typed country and its
    // code are kept.
    QTest::newRow("cidade estrangeira") << "MONTEVIDEU|UY|123|12|URUGUAI|5860" << "" << ""
                                        << "EXTERIOR|EX|9999999|99|URUGUAI|5860";
    QTest::newRow("segunda do mesmo país") << "||||ARGENTINA|33" << "País já cadastrado." << "Pais" << "";
}

void TstCidades::gravacao()
{
    QFETCH(QString, digitado);
    QFETCH(QString, mensagem);
    QFETCH(QString, foco);
    QFETCH(QString, gravado);
    TFormCidades *f = abreIncluindo();
    QVERIFY(f);
    const QStringList colunas{QStringLiteral("Nome"), QStringLiteral("UF"), QStringLiteral("IBGECodCidade"),
                              QStringLiteral("IBGECodUF"), QStringLiteral("Pais"), QStringLiteral("IBGECodPais")};
    const QStringList partes = digitado.split(QLatin1Char('|'));
    RegistroEditavel *r = f->Registro();
    // Values go straight into the record rather than being typed into the fields. Empty parts
    // become NULL, and IBGE columns are bound as integers.
    for (int i = 0; i < colunas.size(); ++i) {
        const bool numero = colunas.at(i).startsWith(QLatin1String("IBGE"));
        r->DefineValor(colunas.at(i), partes.at(i).isEmpty() ? QVariant()
                                      : numero             ? QVariant(partes.at(i).toLongLong())
                                                           : QVariant(partes.at(i)));
    }
    pressiona(f, TFrameDBToolBar::Gravar);
    QCOMPARE(msg->Textos(), mensagem.isEmpty() ? QStringList() : QStringList{mensagem});
    if (!mensagem.isEmpty()) {
        QCOMPARE(r->EstadoEdicao(), int(RegistroEditavel::Inserindo));
        QTRY_VERIFY(campo(f, foco)->hasFocus());
        // A refused save leaves only the two rows seeded by abreIncluindo.
        QCOMPARE(valor(QStringLiteral("select count(*) from Cidades")), QStringLiteral("2"));
        r->Descartar();
        return;
    }
    QCOMPARE(r->EstadoEdicao(), int(RegistroEditavel::Navegando));
    // The concatenation becomes NULL if any column is NULL, so a match also proves every column
    // was filled.
    QCOMPARE(valor(QStringLiteral("select Nome || '|' || UF || '|' || cast(IBGECodCidade as varchar(9)) || '|' || "
                                  "cast(IBGECodUF as varchar(9)) || '|' || Pais || '|' || cast(IBGECodPais as varchar(9)) "
                                  "from Cidades where CidCodigo = 3")),
             gravado);
    QCOMPARE(valor(QStringLiteral("select Usu_insert from Cidades where CidCodigo = 3")), QStringLiteral("1"));
    // Exchange slots 1 to 3 hold the saved city's code, name and UF. For "cidade estrangeira" that
    // is 3, EXTERIOR and EX.
    QCOMPARE(Sessao::AreaTroca(1).toLongLong(), 3);
    QCOMPARE(Sessao::AreaTroca(2).toString(), gravado.section(QLatin1Char('|'), 0, 0));
    QCOMPARE(Sessao::AreaTroca(3).toString(), gravado.section(QLatin1Char('|'), 1, 1));
    QCOMPARE(f->Paginas()->currentWidget(), f->PaginaListagem());
}

void TstCidades::exclusao_data()
{
    // One row per city column, named table.column, plus the -1 row where nothing refers to the
    // city.
    QTest::addColumn<int>("coluna");   // index into the city columns; -1 for none
    QTest::newRow("sem referência") << -1;
    const QList<ColunaCidade> &colunas = UnificacaoCidades::Colunas();
    for (int i = 0; i < colunas.size(); ++i)
        QTest::newRow(qPrintable(colunas.at(i).tabela + QLatin1Char('.') + colunas.at(i).coluna)) << i;
}

void TstCidades::exclusao()
{
    QFETCH(int, coluna);
    QVERIFY(insereCidades({QStringLiteral("1|CAMPINAS|SP|3509502|35|BRASIL|1058")}));
    if (coluna >= 0) {
        const ColunaCidade c = UnificacaoCidades::Colunas().at(coluna);
        // Key 9 is free because the referencing tables start empty. The row points at city 1
        // through the column under test.
        QVERIFY(ExecutaSql(QStringLiteral("insert into %1 (%2, %3) values (9, 1)").arg(c.tabela, chaveDe(c.tabela), c.coluna),
                           db()));
    } else {
        // Only an unreferenced city reaches the confirmation question, so a yes answer is queued
        // only here.
        msg->Responde(true);   // ConfirmaExclusao
    }
    TFormCidades *f = abre();
    QVERIFY(f);
    // Listing all cities must show the single seeded one before deletion is attempted on it.
    f->Pesquisa()->CaixaTodos()->click();
    QCOMPARE(f->Registro()->Lista()->Quantidade(), 1);
    f->Paginas()->setCurrentWidget(f->PaginaManutencao());
    pressiona(f, TFrameDBToolBar::Excluir);
    if (coluna >= 0) {
        QCOMPARE(msg->mensagens.size(), 1);
        // The refusal names the owner of the referencing column, taken from ColunaCidade::dono.
        QVERIFY2(msg->mensagens.first().texto.contains(UnificacaoCidades::Colunas().at(coluna).dono),
                 qPrintable(msg->mensagens.first().texto));
        QVERIFY(msg->mensagens.first().texto.startsWith(QStringLiteral("Essa cidade não pode ser excluída")));
        QVERIFY(!direitos().contains(TextosTelas::Cidades + QStringLiteral("|E")));
        QCOMPARE(valor(QStringLiteral("select count(*) from Cidades")), QStringLiteral("1"));
    } else {
        QCOMPARE(msg->Quantos(Mensageiro::Tipo::Confirma), 1);
        QVERIFY(direitos().contains(TextosTelas::Cidades + QStringLiteral("|E")));
        QCOMPARE(valor(QStringLiteral("select count(*) from Cidades")), QStringLiteral("0"));
    }
}

void TstCidades::selecao()
{
    QVERIFY(insereCidades({QStringLiteral("1|CAMPINAS|SP|3509502|35|BRASIL|1058"),
                           QStringLiteral("2|CAMPINA GRANDE|PB|2504009|25|BRASIL|1058"),
                           QStringLiteral("3|SANTOS|SP|3548500|35|BRASIL|1058")}));
    auto *s = new TFormSelCidade(nullptr, db());
    QCOMPARE(s->windowTitle(), QStringLiteral("Selecione uma cidade"));
    QCOMPARE(s->Painel()->Rotulo()->text(), QStringLiteral("Procurar : Cidade"));
    QPointer<TFormSelCidade> guarda = s;
    QString nome, uf;
    qint64 escolhida = -1;
    // The callback runs once a TFormSelCidade is shown modally, while AbreSelecao below blocks.
    // "grande" matches only CAMPINA GRANDE among the three seeded cities, so the list shrinks to
    // one row, code 2.
    QuandoModal<TFormSelCidade>([&](TFormSelCidade *d) {
        QLineEdit *busca = d->Painel()->CaixaBusca();
        QTest::keyClicks(busca, QStringLiteral("grande"));
        QTRY_COMPARE_WITH_TIMEOUT(d->Lista()->Quantidade(), 1, 3000);
        escolhida = d->CidCodigo();
        nome = d->Nome();
        uf = d->UF();
        d->BotaoSelecionar()->click();
    });
    // The result must agree with what the dialog itself reported before closing.
    const ResultadoSelecao r = AbreSelecao(s);
    QVERIFY(r.escolhido);
    QCOMPARE(r.codigo, 2);
    QCOMPARE(escolhida, 2);
    QCOMPARE(nome, QStringLiteral("CAMPINA GRANDE"));
    QCOMPARE(uf, QStringLiteral("PB"));
    QCOMPARE(msg->mensagens.size(), 0);
}

void TstCidades::unificacao_data()
{
    QTest::addColumn<qint64>("padrao");
    QTest::addColumn<QList<qint64>>("escolhidas");
    QTest::addColumn<bool>("semLojas");   // the stores' table is missing: a statement fails
    QTest::addColumn<int>("resultado");
    QTest::addColumn<QString>("cidadesDepois");
    using R = UnificacaoCidades::Resultado;
    // Cities 2 and 3 are merged into 1 and deleted, leaving 1 and 4.
    QTest::newRow("duas cidades na padrão") << qint64(1) << QList<qint64>{2, 3} << false << int(R::Unificadas) << "1,4";
    // The kept city is ignored among the chosen ones, so only 3 is deleted.
    QTest::newRow("a padrão entre as escolhidas") << qint64(1) << QList<qint64>{1, 3} << false << int(R::Unificadas)
                                                  << "1,2,4";
    // With only the kept city chosen, nothing is left to merge and nothing changes.
    QTest::newRow("só a própria padrão") << qint64(1) << QList<qint64>{1} << false << int(R::SemCidadesEscolhidas)
                                         << "1,2,3,4";
    QTest::newRow("padrão não cadastrada") << qint64(8) << QList<qint64>{2} << false << int(R::PadraoInexistente)
                                           << "1,2,3,4";
    // Neither 7 nor 9 exists, so the call reports nothing to merge and leaves the rows as they
    // are.
    QTest::newRow("escolhidas já excluídas") << qint64(1) << QList<qint64>{7, 9} << false << int(R::NadaAUnificar)
                                             << "1,2,3,4";
    // With Lojas dropped, one update fails. Every change made before it is undone, so all four
    // cities remain.
    QTest::newRow("falha no meio desfaz tudo") << qint64(1) << QList<qint64>{2, 3} << true << int(R::Falha)
                                               << "1,2,3,4";
}

void TstCidades::unificacao()
{
    QFETCH(qint64, padrao);
    QFETCH(QList<qint64>, escolhidas);
    QFETCH(bool, semLojas);
    QFETCH(int, resultado);
    QFETCH(QString, cidadesDepois);
    // one city kept three times under its IBGE code, as databases made before the code's
    // unique index may hold it
    QVERIFY(ExcluiIndice(QStringLiteral("Cidades"), QStringLiteral("UK_Cidades_IBGE"), db()));
    QVERIFY(insereCidades({QStringLiteral("1|CAMPINAS|SP|3509502|35|BRASIL|1058"),
                           QStringLiteral("2|CAMPINAS SP|SP|3509502|35|BRASIL|1058"),
                           QStringLiteral("3|CAMPINAS-SP|SP|3509502|35|BRASIL|1058"),
                           QStringLiteral("4|SANTOS|SP|3548500|35|BRASIL|1058")}));
    QVERIFY(referenciaEmTodasAsColunas({1, 2, 3, 4}));
    if (semLojas)
        QVERIFY(ExcluiTabela(QStringLiteral("Lojas"), db()));
    // what every column holds, in order, before and after
    auto referencias = [this, semLojas] {
        QStringList r;
        for (const ColunaCidade &c : UnificacaoCidades::Colunas())
            if (!(semLojas && c.tabela == QLatin1String("Lojas")))
                r << RetornaSqlLista(QStringLiteral("select %1 from %2 where %1 is not null order by %3")
                                         .arg(c.coluna, c.tabela, chaveDe(c.tabela)),
                                     QStringLiteral(","), db());
        return r;
    };
    const QStringList antes = referencias();
    msg->Limpa();

    const auto r = UnificacaoCidades::Unifica(padrao, escolhidas, db());
    QCOMPARE(int(r), resultado);
    QCOMPARE(RetornaSqlLista(QStringLiteral("select CidCodigo from Cidades order by CidCodigo"), QStringLiteral(","), db()),
             cidadesDepois + QLatin1Char(','));
    // On success, each chosen code becomes the kept one in every column. For example, "1,2,3,4,"
    // with {2,3} kept as 1 gives "1,1,1,4,". The codes are single digits, so "2," cannot match
    // inside another code.
    QStringList esperadas = antes;
    if (r == UnificacaoCidades::Resultado::Unificadas)
        for (QString &col : esperadas)
            for (qint64 e : escolhidas)
                col.replace(QString::number(e) + QLatin1Char(','), QString::number(padrao) + QLatin1Char(','));
    QCOMPARE(referencias(), esperadas);
    // a failure was told and logged, never reported as success
    QCOMPARE(msg->Quantos(Mensageiro::Tipo::Erro), semLojas ? 1 : 0);
    QCOMPARE(valor(QStringLiteral("select count(*) from LogErroSistema")), semLojas ? QStringLiteral("1") : QStringLiteral("0"));
}

void TstCidades::telaUnificacao()
{
    // Drops the unique index so 12 and 13 can share an IBGE code. Only 13 is referenced, so the
    // later counts of references to 12 come entirely from the merge.
    QVERIFY(ExcluiIndice(QStringLiteral("Cidades"), QStringLiteral("UK_Cidades_IBGE"), db()));
    QVERIFY(insereCidades({QStringLiteral("12|CAMPINAS|SP|3509502|35|BRASIL|1058"),
                           QStringLiteral("13|CAMPINAS SP|SP|3509502|35|BRASIL|1058"),
                           QStringLiteral("5|ARACAJU|SE|2800308|28|BRASIL|1058")}));
    QVERIFY(referenciaEmTodasAsColunas({13}));
    auto *t = new TFormUnificacaoCidades(nullptr, db());
    telas << t;
    t->show();
    QVERIFY(QTest::qWaitForWindowExposed(t));
    QCOMPARE(t->windowTitle(), QStringLiteral("Unificação de cidades"));
    QListWidget *disp = t->ListaDisponiveis();
    QListWidget *esc = t->ListaEscolhidas();
    auto textos = [](QListWidget *l) {
        QStringList s;
        for (int i = 0; i < l->count(); ++i)
            s << l->item(i)->text();
        return s;
    };
    // Entries are ordered by code, zero-padded to five digits.
    QCOMPARE(textos(disp), (QStringList{QStringLiteral("00005 -  SE - ARACAJU"), QStringLiteral("00012 -  SP - CAMPINAS"),
                                        QStringLiteral("00013 -  SP - CAMPINAS SP")}));

    // neither chosen cities nor the kept one: only the messages
    t->BotaoUnificar()->click();
    disp->setCurrentRow(2);
    t->BotaoEscolhe()->click();
    t->BotaoUnificar()->click();
    QCOMPARE(msg->Textos(), (QStringList{QStringLiteral("Escolha no mínimo uma cidade que será unificada!"),
                                         QStringLiteral("Escolha a cidade padrão!")}));
    QCOMPARE(textos(esc), QStringList{QStringLiteral("00013 -  SP - CAMPINAS SP")});
    QCOMPARE(disp->currentRow(), 1);   // the selection stays at the same position
    // moving back and forth
    disp->setCurrentRow(0);
    t->BotaoEscolhe()->click();
    esc->setCurrentRow(1);
    t->BotaoDevolve()->click();
    QCOMPARE(textos(esc), QStringList{QStringLiteral("00013 -  SP - CAMPINAS SP")});
    QCOMPARE(textos(disp).last(), QStringLiteral("00005 -  SE - ARACAJU"));

    // the kept city chosen in the selection dialog: its name and UF beside the box
    msg->Limpa();
    // The dialog lists every city, moves to code 12 and selects it. The screen then fills the code
    // box and the label.
    QuandoModal<TFormSelCidade>([](TFormSelCidade *d) {
        d->Painel()->CaixaTodos()->click();
        QVERIFY(d->Lista()->Localiza(QStringLiteral("CidCodigo"), 12));
        d->BotaoSelecionar()->click();
    });
    t->BotaoSelecao()->click();
    QCOMPARE(t->CaixaCodigo()->text(), QStringLiteral("12"));
    QCOMPARE(t->RotuloNome()->text(), QStringLiteral("CAMPINAS - SP"));

    // Answers yes to the confirmation, so both the question and the success message are recorded.
    msg->Responde(true);
    t->BotaoUnificar()->click();
    QCOMPARE(msg->Textos(), (QStringList{QStringLiteral("Deseja realmente executar essa operação ?") + QuebraLinha()
                                             + QStringLiteral("A mesma não poderá ser desfeita..."),
                                         QStringLiteral("Cidades unificadas com sucesso !")}));
    // City 13 is gone and its references now point to 12. Afterwards the lists are reloaded and
    // the code box and label are cleared.
    QCOMPARE(valor(QStringLiteral("select count(*) from Cidades where CidCodigo = 13")), QStringLiteral("0"));
    QCOMPARE(valor(QStringLiteral("select count(*) from Clientes where CliEndCodCidade = 12")), QStringLiteral("1"));
    QCOMPARE(valor(QStringLiteral("select count(*) from Lojas where LojaRespDocCidade = 12")), QStringLiteral("1"));
    QCOMPARE(textos(disp), (QStringList{QStringLiteral("00005 -  SE - ARACAJU"), QStringLiteral("00012 -  SP - CAMPINAS")}));
    QCOMPARE(esc->count(), 0);
    QCOMPARE(t->CaixaCodigo()->text(), QString());
    QCOMPARE(t->RotuloNome()->text(), QString());
}

void TstCidades::codigoDaCidadePadrao_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("cidade cadastrada") << "12" << "CAMPINAS" << "";
    QTest::newRow("código sem cidade") << "99" << "" << "Cidade não Cadastrada!";
    QTest::newRow("texto que não é número") << "0 or 1=1" << "" << "Cidade não Cadastrada!";
    // An empty box gives no message but still clears the label.
    QTest::newRow("caixa vazia") << "" << "" << "";
}

void TstCidades::codigoDaCidadePadrao()
{
    QFETCH(QString, texto);
    QFETCH(QString, nome);
    QFETCH(QString, mensagem);
    QVERIFY(insereCidades({QStringLiteral("12|CAMPINAS|SP|3509502|35|BRASIL|1058")}));
    auto *t = new TFormUnificacaoCidades(nullptr, db());
    telas << t;
    t->show();
    // The window must be active for the focus changes below to take effect.
    t->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(t));
    // The label starts as ANTERIOR, so each row shows whether leaving the box overwrites or clears
    // it.
    t->RotuloNome()->setText(QStringLiteral("ANTERIOR"));
    t->CaixaCodigo()->setFocus();
    t->CaixaCodigo()->setText(texto);
    // Leaving the code box runs its check.
    t->ListaDisponiveis()->setFocus();
    QCOMPARE(msg->Textos(), mensagem.isEmpty() ? QStringList() : QStringList{mensagem});
    QCOMPARE(t->RotuloNome()->text(), nome);
    if (!mensagem.isEmpty())
        QTRY_VERIFY(t->CaixaCodigo()->hasFocus());
    QCOMPARE(valor(QStringLiteral("select count(*) from LogErroSistema")), QStringLiteral("0"));
}

void TstCidades::botoesDaManutencao()
{
    TFormCidades *f = abre();
    QVERIFY(f);
    QCOMPARE(f->windowTitle(), QStringLiteral("Cadastro de cidades"));
    QCOMPARE(f->BotaoTabelaIBGE()->text(), QStringLiteral("Tabela\nIBGE"));
    QCOMPARE(f->BotaoUnificar()->text(), QStringLiteral("Unificar\nCidades"));
    QVERIFY(!f->BarraFerramentas()->BotaoDe(TFrameDBToolBar::Primeiro)->isHidden());   // all nine buttons

    // without the spreadsheet: where it should be; with it: the hint, then it opens
    QTemporaryDir pasta;
    // The support location is pointed inside the empty temporary folder. The message must name
    // that folder, and no file may be launched.
    Configuracoes::Substitui(QStringLiteral("Suporte/Local"), pasta.filePath(QStringLiteral("inicia")));
    // The launcher records the URLs it is asked to open instead of opening them.
    LancadorGravador lancador;
    f->BotaoTabelaIBGE()->click();
    QCOMPARE(msg->mensagens.size(), 1);
    QVERIFY(msg->mensagens.first().texto.startsWith(
        QStringLiteral("Arquivo do Excel com a tabela IBGE de todas as cidades não está instalado na pasta ") + pasta.path()));
    QVERIFY(lancador.enderecos.isEmpty());
    // An empty Municipios.xls is enough for the button to show its notice and launch the file.
    QFile planilha(pasta.filePath(QStringLiteral("Municipios.xls")));
    QVERIFY(planilha.open(QIODevice::WriteOnly));
    planilha.close();
    msg->Limpa();
    f->BotaoTabelaIBGE()->click();
    // Only the first line of the notice is compared.
    QCOMPARE(msg->Textos().value(0).section(QuebraLinha(), 0, 0),
             QStringLiteral("A tabela do IBGE com os códigos dos municípios será aberta."));
    QCOMPARE(lancador.enderecos, QList<QUrl>{QUrl::fromLocalFile(planilha.fileName())});
    // Removes the override so later tests read the real setting.
    Configuracoes::LimpaSubstituicoes();

    // "Unificar": the right of the unification, then its screen
    f->BotaoUnificar()->click();
    // Opening the unification screen asks for its view right first.
    QVERIFY(direitos().contains(TextosTelas::CidadesUnificar + QStringLiteral("|V")));
    // The screen is found by object name and added to telas, so cleanup closes it too.
    QPointer<QWidget> unificacao = FormulariosAbertos(QStringLiteral("FormUnificacaoCidades")).value(0);
    QVERIFY(unificacao);
    telas << unificacao;
}

// The generated main creates the application and runs each slot. init and cleanup run around every
// test function and around every row of its _data table.
QTEST_MAIN(TstCidades)
#include "tst_cidades.moc"
