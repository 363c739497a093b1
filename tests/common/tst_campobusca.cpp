/*
 * Exercises CampoBusca, a code box with a lookup button and a name label, both inside a
 * TFormCadastro registry and standing alone in a plain window. Each test gets a fresh test
 * database with TiposTeste rows 3, 4 and 12 and UsosBusca rows 1 and 2, a reset session, and
 * permissions that allow every screen. Messages are captured by MensageiroRoteiro instead of being
 * shown. Modal selection dialogs are driven by QuandoModal callbacks that must be armed before the
 * button click that opens them. Windows are tracked in telas, and cleanup discards any pending
 * record before deleting its window.
 */
#include "BancoTeste.h"
#include "CampoBusca.h"
#include "ConjuntoRegistros.h"
#include "GanchosAcesso.h"
#include "MensageiroRoteiro.h"
#include "NFuncoesADO.h"
#include "OperacoesEsquema.h"
#include "PainelPesquisa.h"
#include "RegistroEditavel.h"
#include "RoteiroModal.h"
#include "Sessao.h"
#include "TFrameDBToolBar.h"
#include "TelaTiposTeste.h"
#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

// The lookup field on both engines: the code box takes whole numbers only (typed or
// pasted), a code that names no row is refused with the definition's message and the
// focus back in the box, a code chosen in the dialog is written while the record is
// pending, named, and checked like a field left; the name follows the record; standing
// alone the field works on its own box; a screen may set the name itself.
class TstCampoBusca : public QObject
{
    Q_OBJECT
private:
    // Rebuilt in init and dropped last in cleanup, after the windows that use its connection are
    // gone.
    std::unique_ptr<BancoTeste> banco;
    std::unique_ptr<MensageiroRoteiro> msg;
    // Held as QPointer so that cleanup skips windows that were already destroyed.
    QList<QPointer<QWidget>> telas;
    QStringList deixados;   // columns given to aoSairDoCampo
    QSqlDatabase db() { return banco->db; }

    // The lookup of TiposTeste by TTCodigo shared by every test; tests copy it and change one flag
    // before opening a window.
    static DefinicaoBusca busca();
    // Registry "UsosBusca": a code, the lookup of a TiposTeste row, a note.
    TFormCadastro *abreCadastro(const DefinicaoBusca &b = busca());
    // A window with a line edit and a standing-alone lookup field, active.
    CampoBusca *abreSozinho(const DefinicaoBusca &b, QLineEdit **outra = nullptr);
    // The lookup field of a registry is found by its container name, which is cbTTCodigo for the
    // TTCodigo column.
    static CampoBusca *campo(TFormCadastro *f) { return f->findChild<CampoBusca *>(QStringLiteral("cbTTCodigo")); }

private slots:
    void init();
    void cleanup();
    void soNumeros_data();
    void soNumeros();
    void codigoSemLinha_data();
    void codigoSemLinha();
    void escolhaGravadaENomeada();
    void nomeSegueORegistro();
    void sozinho_data();
    void sozinho();
    void nomeDaTela();
};

void TstCampoBusca::init()
{
    // Each test starts from a new database, so codes and rows seen by earlier tests never carry
    // over.
    banco = std::make_unique<BancoTeste>();
    QVERIFY(banco->Valido());
    QVERIFY(GaranteLogErroSistema(db()));
    QVERIFY(TiposTeste::CriaTabelas(db()));
    QVERIFY(CriaTabelaComChave(QStringLiteral("not"), QStringLiteral("UsosBusca"),
                               QStringLiteral("UBCodigo int not null, TTCodigo int, UBNota varchar(20)"),
                               QStringLiteral("UBCodigo"), false, db()));
    // Each row is a pipe-separated TiposTeste record; codes 3, 4 and 12 are the ones the lookups
    // below resolve, and 99 is deliberately absent.
    QVERIFY(TiposTeste::Insere(db(), {QStringLiteral("3|LÁPIS|1|A"), QStringLiteral("4|BORRACHA|1|A"),
                                      QStringLiteral("12|RÉGUA|1|A")}));
    QVERIFY(ExecutaSql(QStringList{QStringLiteral("insert into UsosBusca (UBCodigo, TTCodigo, UBNota) values (1, 3, 'A')"),
                                   QStringLiteral("insert into UsosBusca (UBCodigo, TTCodigo, UBNota) values (2, 12, 'B')")},
                       db()));
    // The session is reset and its clipboard area cleared so that no user or copied value leaks
    // between tests.
    Sessao::Reinicia();
    Sessao::LimpaAreaTroca();
    Sessao::SessaoCodUsuario = 7;
    // Every permission check passes, so no screen refuses to open or edit.
    GanchosAcesso::PermissoesTela = [](const QString &, const QString &) { return true; };
    msg = std::make_unique<MensageiroRoteiro>();
    deixados.clear();
}

void TstCampoBusca::cleanup()
{
    for (const QPointer<QWidget> &t : std::as_const(telas))
        if (t) {
            // A record still being added or edited is discarded first, so deleting the window
            // raises no prompt to save.
            if (auto *f = qobject_cast<TFormCadastro *>(t.data()))
                f->Registro()->Descartar();
            delete t.data();
        }
    telas.clear();
    msg.reset();
    // The hook is cleared so that later tests do not inherit the always-true permission.
    GanchosAcesso::PermissoesTela = nullptr;
    Sessao::Reinicia();
    banco.reset();
}

DefinicaoBusca TstCampoBusca::busca()
{
    DefinicaoBusca b;
    b.tabela = QStringLiteral("TiposTeste");
    b.chave = QStringLiteral("TTCodigo");
    b.nome = QStringLiteral("TTDescricao");
    b.mensagem = QStringLiteral("Tipo de teste não cadastrado !");
    // The dialog factory receives the database the field uses, so the selection window lists the
    // same test rows.
    b.dialogo = [](const QSqlDatabase &d) { return new TFormSelTiposTeste(d); };
    return b;
}

TFormCadastro *TstCampoBusca::abreCadastro(const DefinicaoBusca &b)
{
    DefinicaoCadastro d;
    d.titulo = QStringLiteral("Usos");
    d.tela = TiposTeste::Tela;
    d.tabela = QStringLiteral("UsosBusca");
    d.chave = QStringLiteral("UBCodigo");
    d.auditoria = ColunasAuditoria::Nenhuma();
    d.conjuntoUnico = true;
    d.lista = {{QStringLiteral("UBCodigo"), QStringLiteral("Código"), TipoDado::Inteiro},
               {QStringLiteral("TTCodigo"), QStringLiteral("Tipo"), TipoDado::Inteiro},
               {QStringLiteral("UBNota"), QStringLiteral("Nota"), TipoDado::Texto, 2, 20}};
    d.campos = {CampoCadastro::Codigo(QStringLiteral("UBCodigo"), QStringLiteral("Código")),
                CampoCadastro::Busca(QStringLiteral("TTCodigo"), QStringLiteral("Tipo"), b),
                CampoCadastro::Texto(QStringLiteral("UBNota"), QStringLiteral("Nota"), 20)};
    // Records every column the registry's own leave-field check receives, so tests can assert it
    // ran once and after the lookup.
    d.aoSairDoCampo = [this](RegistroEditavel &, const QString &coluna) { deixados << coluna; };
    auto *f = new TFormCadastro(d, nullptr, db());
    telas << f;
    f->show();
    f->activateWindow();
    // A window that never activates only warns, because focus-dependent checks further on fail
    // with clearer messages.
    if (!QTest::qWaitForWindowActive(f))
        qWarning() << "the registry window did not become active";
    return f;
}

CampoBusca *TstCampoBusca::abreSozinho(const DefinicaoBusca &b, QLineEdit **outra)
{
    auto *w = new QWidget;
    telas << w;
    // The field gets the plain widget as parent and no record, which is what makes it work on its
    // own box.
    auto *c = new CampoBusca(b, w, db());
    auto *e = new QLineEdit(w);
    auto *l = new QVBoxLayout(w);
    l->addWidget(c);
    l->addWidget(e);
    w->show();
    w->activateWindow();
    if (!QTest::qWaitForWindowActive(w))
        qWarning() << "the window did not become active";
    if (outra)
        *outra = e;
    return c;
}

// Each case runs once bound to a registry record and once standing alone; the row name carries the
// mode prefix.
void TstCampoBusca::soNumeros_data()
{
    QTest::addColumn<bool>("vinculado");
    QTest::addColumn<QString>("colado");
    QTest::addColumn<QString>("texto");     // the box afterwards
    QTest::addColumn<QString>("nome");
    for (const bool v : {true, false}) {
        const QByteArray modo = v ? "registro: " : "sozinho: ";
        QTest::newRow(modo + "código") << v << "12" << "12" << "RÉGUA";
        // A paste that is not entirely digits is refused whole, leaving the box empty rather than
        // keeping the leading 12.
        QTest::newRow(modo + "número e letra") << v << "12a" << "" << "";
        QTest::newRow(modo + "expressão") << v << "0 or 1=1" << "" << "";
        // A minus sign is not accepted either, so negative codes cannot enter the box.
        QTest::newRow(modo + "negativo") << v << "-3" << "" << "";
    }
}

void TstCampoBusca::soNumeros()
{
    QFETCH(bool, vinculado);
    QFETCH(QString, colado);
    QFETCH(QString, texto);
    QFETCH(QString, nome);
    CampoBusca *c = nullptr;
    RegistroEditavel *r = nullptr;
    if (vinculado) {
        TFormCadastro *f = abreCadastro();
        r = f->Registro();
        // The record must be in insert mode before the box accepts input that reaches the record.
        QVERIFY(r->Incluir());
        c = campo(f);
    } else {
        c = abreSozinho(busca());
    }
    QVERIFY(c);
    QLineEdit *e = c->Codigo();
    e->setFocus();
    // letters typed never reach the box
    QTest::keyClicks(e, QStringLiteral("ab-"));
    QCOMPARE(e->text(), QString());
    QApplication::clipboard()->setText(colado);
    // Pasting goes through the same filter as typing; an accepted code also resolves the name at
    // once, e.g. 12 shows RÉGUA.
    e->paste();
    QCOMPARE(e->text(), texto);
    QCOMPARE(c->Nome()->text(), nome);
    // Bound to a record, the accepted text is written to the record's TTCodigo column.
    if (r)
        QCOMPARE(r->Texto(QStringLiteral("TTCodigo")), texto);
    // Refused input is silently dropped; no message is shown for it.
    QCOMPARE(msg->Textos(), QStringList());
}

void TstCampoBusca::codigoSemLinha_data()
{
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<bool>("erro");         // the message told as an error
    QTest::addColumn<QString>("mensagem");  // "" accepted
    QTest::addColumn<QString>("nome");
    QTest::newRow("cadastrado") << "4" << false << "" << "BORRACHA";
    // A code with no row is refused with the definition's message, as a plain message unless
    // mensagemDeErro is set.
    QTest::newRow("sem linha") << "99" << false << "Tipo de teste não cadastrado !" << "";
    QTest::newRow("sem linha, como erro") << "99" << true << "Tipo de teste não cadastrado !" << "";
}

// Types a code into a registry field and tabs away, then checks the message, its kind, where focus
// lands, the name, and the record value.
void TstCampoBusca::codigoSemLinha()
{
    QFETCH(QString, digitado);
    QFETCH(bool, erro);
    QFETCH(QString, mensagem);
    QFETCH(QString, nome);
    DefinicaoBusca b = busca();
    // Only this flag changes whether the refusal is counted as an error-type message.
    b.mensagemDeErro = erro;
    TFormCadastro *f = abreCadastro(b);
    RegistroEditavel *r = f->Registro();
    QVERIFY(r->Incluir());
    QLineEdit *e = campo(f)->Codigo();
    auto *nota = f->findChild<QLineEdit *>(QStringLiteral("UBNota"));
    e->setFocus();
    QTRY_VERIFY(e->hasFocus());
    QTest::keyClicks(e, digitado);
    QTest::keyClick(e, Qt::Key_Tab);
    QCOMPARE(msg->Textos(), mensagem.isEmpty() ? QStringList() : QStringList{mensagem});
    // An error-type message is expected only when the code was refused and the definition asks for
    // errors.
    QCOMPARE(msg->Quantos(Mensageiro::Tipo::Erro), erro && !mensagem.isEmpty() ? 1 : 0);
    // refused, the focus comes back to the box; accepted, it stays on the next field
    if (mensagem.isEmpty())
        QTRY_VERIFY(nota->hasFocus());
    else
        QTRY_VERIFY(e->hasFocus());
    QCOMPARE(campo(f)->Nome()->text(), nome);
    // the field's own checks ran once, after the lookup's
    QCOMPARE(deixados, QStringList{QStringLiteral("TTCodigo")});
    // The typed code stays in the record, whether or not it names a row.
    QCOMPARE(r->Texto(QStringLiteral("TTCodigo")), digitado);
}

void TstCampoBusca::escolhaGravadaENomeada()
{
    TFormCadastro *f = abreCadastro();
    RegistroEditavel *r = f->Registro();
    CampoBusca *c = campo(f);
    // The field's widgets are named after the column: the box takes the column name, the button
    // btTTCodigo, the label lbNomeTTCodigo.
    QCOMPARE(c->Codigo()->objectName(), QStringLiteral("TTCodigo"));
    QCOMPARE(c->Botao()->objectName(), QStringLiteral("btTTCodigo"));
    QCOMPARE(c->Nome()->objectName(), QStringLiteral("lbNomeTTCodigo"));
    // The registry resolves the column both to the whole field and to its code box, the one it
    // uses as the editable control.
    QCOMPARE(f->ConteinerCampo(QStringLiteral("TTCodigo")), c);
    QCOMPARE(f->Campo(QStringLiteral("TTCodigo")), c->Codigo());

    // browsing, the button opens nothing
    bool abriu = false;
    // While the record is only browsed, Seleciona returns false and no modal dialog appears.
    QVERIFY(!c->Seleciona());
    QVERIFY(QApplication::activeModalWidget() == nullptr);

    QVERIFY(r->Incluir());
    // The callback must be registered before the click, because the dialog runs modally inside the
    // click.
    QuandoModal<TFormSelTiposTeste>([&](TFormSelTiposTeste *d) {
        abriu = true;
        // The dialog's list is filled only after its show-all box is clicked, so the row with code
        // 4 can be located.
        d->Painel()->CaixaTodos()->click();
        QVERIFY(d->Lista()->Localiza(QStringLiteral("TTCodigo"), 4));
        d->BotaoSelecionar()->click();
    });
    c->Botao()->click();
    QVERIFY(abriu);
    QCOMPARE(c->Codigo()->text(), QStringLiteral("4"));
    QCOMPARE(c->Nome()->text(), QStringLiteral("BORRACHA"));
    // The chosen code reaches the record as a number, not only as box text.
    QCOMPARE(r->Valor(QStringLiteral("TTCodigo")).toLongLong(), 4);
    // a chosen code is checked like a field left with a new value
    QCOMPARE(deixados, QStringList{QStringLiteral("TTCodigo")});
    // Saving writes the pending record; with rows 1 and 2 present, the new row is expected under
    // UBCodigo 3.
    f->BarraFerramentas()->BotaoDe(TFrameDBToolBar::Gravar)->click();
    QCOMPARE(msg->Textos(), QStringList());
    QCOMPARE(RetornaSql(QStringLiteral("select TTCodigo from UsosBusca where UBCodigo = 3"), db()).trimmed(),
             QStringLiteral("4"));
    // The name survives the save and the reload of the record that follows it.
    QCOMPARE(c->Nome()->text(), QStringLiteral("BORRACHA"));
}

void TstCampoBusca::nomeSegueORegistro()
{
    TFormCadastro *f = abreCadastro();
    ConjuntoRegistros *lista = f->Registro()->Lista();
    // The show-all box is clicked only when not already checked, since clicking it again would
    // clear the list.
    if (!f->Pesquisa()->CaixaTodos()->isChecked())
        f->Pesquisa()->CaixaTodos()->click();
    // The list opens asynchronously, so the test waits before moving to a row.
    QTRY_VERIFY(lista->Aberto());
    CampoBusca *c = campo(f);
    QVERIFY(lista->Localiza(QStringLiteral("UBCodigo"), 1));
    // Moving to a row updates the name asynchronously; UBCodigo 1 holds TTCodigo 3, which is
    // LÁPIS.
    QTRY_COMPARE(c->Nome()->text(), QStringLiteral("LÁPIS"));
    QCOMPARE(c->Codigo()->text(), QStringLiteral("3"));
    QVERIFY(lista->Localiza(QStringLiteral("UBCodigo"), 2));
    QTRY_COMPARE(c->Nome()->text(), QStringLiteral("RÉGUA"));
    QVERIFY(f->Registro()->Incluir());
    // A new record clears the name along with the code.
    QCOMPARE(c->Nome()->text(), QString());
    QVERIFY(f->Registro()->DefineValor(QStringLiteral("TTCodigo"), 3));
    // A value set by code, not typed, also refreshes the name at once.
    QCOMPARE(c->Nome()->text(), QStringLiteral("LÁPIS"));
}

void TstCampoBusca::sozinho_data()
{
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<bool>("limpa");
    QTest::addColumn<QString>("texto");      // the box after leaving it
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("cadastrado") << "3" << false << "3" << "LÁPIS" << "";
    QTest::newRow("sem linha") << "99" << false << "99" << "" << "Tipo de teste não cadastrado !";
    // With limpaRecusado set, a refused code is also erased from the box.
    QTest::newRow("sem linha, caixa esvaziada") << "99" << true << "" << "" << "Tipo de teste não cadastrado !";
    // Text set directly by the program skips the keystroke filter, so it reaches the leave check
    // and is refused there.
    QTest::newRow("texto posto pelo programa") << "3 or 1=1" << true << "" << "" << "Tipo de teste não cadastrado !";
    QTest::newRow("vazia") << "" << false << "" << "" << "";
}

void TstCampoBusca::sozinho()
{
    QFETCH(QString, digitado);
    QFETCH(bool, limpa);
    QFETCH(QString, texto);
    QFETCH(QString, nome);
    QFETCH(QString, mensagem);
    DefinicaoBusca b = busca();
    b.limpaRecusado = limpa;
    QLineEdit *outra = nullptr;
    CampoBusca *c = abreSozinho(b, &outra);
    // A stale name is put in first, so the cases show that leaving the box always replaces it,
    // even with an empty name.
    c->Nome()->setText(QStringLiteral("ANTERIOR"));
    c->Codigo()->setFocus();
    QTRY_VERIFY(c->Codigo()->hasFocus());
    // setText bypasses the typing filter, so the check on leaving is the only guard for these
    // values.
    c->Codigo()->setText(digitado);
    outra->setFocus();
    QCOMPARE(msg->Textos(), mensagem.isEmpty() ? QStringList() : QStringList{mensagem});
    QCOMPARE(c->Codigo()->text(), texto);
    QCOMPARE(c->Nome()->text(), nome);
    // A refused code takes focus back to the box, even though the other line edit was focused.
    if (!mensagem.isEmpty())
        QTRY_VERIFY(c->Codigo()->hasFocus());

    // the dialog writes into the box
    msg->Limpa();
    QList<qint64> escolhas;
    // Standing alone, a choice is reported through the escolhido signal, once per choice.
    connect(c, &CampoBusca::escolhido, this, [&escolhas](qint64 n) { escolhas << n; });
    QuandoModal<TFormSelTiposTeste>([](TFormSelTiposTeste *d) {
        d->Painel()->CaixaTodos()->click();
        QVERIFY(d->Lista()->Localiza(QStringLiteral("TTCodigo"), 12));
        d->BotaoSelecionar()->click();
    });
    c->Botao()->click();
    QCOMPARE(escolhas, QList<qint64>{12});
    QCOMPARE(c->Codigo()->text(), QStringLiteral("12"));
    QCOMPARE(c->Nome()->text(), QStringLiteral("RÉGUA"));
    QCOMPARE(msg->Textos(), QStringList());
}

void TstCampoBusca::nomeDaTela()
{
    DefinicaoBusca b = busca();
    b.nomeDaTela = true;
    TFormCadastro *f = abreCadastro(b);
    CampoBusca *c = campo(f);
    QVERIFY(f->Registro()->Incluir());
    // the field never reads the name: the screen sets it
    QVERIFY(f->Registro()->DefineValor(QStringLiteral("TTCodigo"), 3));
    // With nomeDaTela set, setting the code leaves the label untouched.
    QCOMPARE(c->Nome()->text(), QString());
    c->DefineNome(QStringLiteral("LÁPIS (da tela)"));
    QCOMPARE(c->Nome()->text(), QStringLiteral("LÁPIS (da tela)"));
    // while the code is still checked as the field is left
    c->Codigo()->setFocus();
    QTRY_VERIFY(c->Codigo()->hasFocus());
    c->Codigo()->selectAll();
    QTest::keyClicks(c->Codigo(), QStringLiteral("98"));
    f->findChild<QLineEdit *>(QStringLiteral("UBNota"))->setFocus();
    // The code 98 is still refused on leaving, but the label keeps the name the screen set.
    QCOMPARE(msg->Textos(), QStringList{QStringLiteral("Tipo de teste não cadastrado !")});
    QCOMPARE(c->Nome()->text(), QStringLiteral("LÁPIS (da tela)"));
}

QTEST_MAIN(TstCampoBusca)
#include "tst_campobusca.moc"
