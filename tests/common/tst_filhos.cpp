/*
 * Each test drives a TFormTiposTeste that has a single child page, Itens, on a fresh BancoTeste.
 * It checks both the screen (toolbar buttons, pages, fields) and the stored rows, read back
 * through SQL. init builds the database, session, rights recorder and scripted messenger. abre
 * opens a form and records it in telas so cleanup can delete it before those objects are released.
 * novoItem is the shared way to add a child: Incluir, set ITDescricao, then Gravar. Tests queue
 * answers to questions with msg->Responde before the action that asks, and read what was shown
 * with msg->Textos.
 */
#include "BancoTeste.h"
#include "ConjuntoRegistros.h"
#include "GravadorDireitos.h"
#include "MensageiroRoteiro.h"
#include "NFuncoesADO.h"
#include "PaginaFilha.h"
#include "PesquisaLista.h"
#include "RegistroEditavel.h"
#include "SessaoTeste.h"
#include "TFrameDBToolBar.h"
#include "TelaTiposTeste.h"
#include <QLineEdit>
#include <QToolButton>
#include <QTabWidget>
#include <QtTest>

// Child records of the editing pattern on both engines: rows numbered within their
// parent, the parent's state that allows them, a parent stored at once under a
// temporary code whose rows follow it to its definitive code (or go with it when it is
// discarded), the children deleted with their parent, and one question on closing.
class TstFilhos : public QObject
{
    Q_OBJECT
private:
    // Recreated in init and released in cleanup, so every test gets its own database object.
    std::unique_ptr<BancoTeste> banco;
    std::unique_ptr<MensageiroRoteiro> msg;
    std::unique_ptr<SessaoTeste> sessao;
    // descarteDoTemporario adds to its recusadas list to make the parent's Incluir be refused.
    std::unique_ptr<GravadorDireitos> direitos;
    // Held through QPointer so that a form already destroyed reads as null, and cleanup's delete
    // does nothing for it.
    QList<QPointer<TFormTiposTeste>> telas;
    QSqlDatabase db() const { return banco->db; }
    // Runs a single-value query on the given connection, or on the test database when d is the
    // default, invalid QSqlDatabase. The text is trimmed so counts compare as plain strings such
    // as "2".
    QString valor(const QString &sql, const QSqlDatabase &d = QSqlDatabase()) const
    {
        return RetornaSql(sql, d.isValid() ? d : db()).trimmed();
    }
    TFormTiposTeste *abre(DefinicaoFilho::Gravacao gravacao, bool temporario,
                          const QSqlDatabase &d = QSqlDatabase());
    // abre adds exactly one child page, so the first page is Itens.
    static PaginaFilha *itens(TFormTiposTeste *f) { return f->PaginasFilhas().value(0); }
    static bool novoItem(TFormTiposTeste *f, const QString &descricao);

private slots:
    void init();
    void cleanup();
    void numeradosNoPai();
    void estadoDoPai_data();
    void estadoDoPai();
    void codigoTemporario();
    void descarteDoTemporario();
    void temporariosDeDuasEstacoes();
    void exclusaoLevaFilhos();
    void fecharComItemPendente();
};

void TstFilhos::init()
{
    banco = std::make_unique<BancoTeste>();
    QVERIFY(banco->Valido());
    // Every setup step is checked with QVERIFY, so a failing step stops the test before it runs.
    QVERIFY(GaranteLogErroSistema(db()));
    QVERIFY(TiposTeste::CriaTabelas(db()));
    sessao = std::make_unique<SessaoTeste>();
    // User 7 is the value codigoTemporario expects in the Usu_Insert audit column.
    sessao->Entra(7);
    sessao->FixaRelogio();
    direitos = std::make_unique<GravadorDireitos>();
    msg = std::make_unique<MensageiroRoteiro>();
}

void TstFilhos::cleanup()
{
    for (const auto &t : std::as_const(telas))
        delete t.data();
    telas.clear();
    // The forms are deleted first, then the objects from init in the reverse order of their
    // creation.
    msg.reset();
    direitos.reset();
    sessao.reset();
    banco.reset();
}

TFormTiposTeste *TstFilhos::abre(DefinicaoFilho::Gravacao gravacao, bool temporario, const QSqlDatabase &d)
{
    TiposTeste::Opcoes o;
    o.codigoTemporario = temporario;
    // Forms open on the test database unless a second connection is passed, as
    // temporariosDeDuasEstacoes does.
    auto *f = new TFormTiposTeste(d.isValid() ? d : db(), o);
    f->AdicionaFilho(TiposTeste::DefinicaoItens(gravacao), QStringLiteral("Itens"));
    telas << f;
    f->show();
    // Lets pending events run for 80 ms after show, before the test starts driving the form.
    QTest::qWait(80);
    return f;
}

bool TstFilhos::novoItem(TFormTiposTeste *f, const QString &descricao)
{
    RegistroEditavel *i = itens(f)->Registro();
    // When Incluir refuses, no row was started, so the helper returns false without calling
    // Gravar.
    if (!i->Incluir())
        return false;
    i->DefineValor(QStringLiteral("ITDescricao"), descricao);
    return i->Gravar();
}

void TstFilhos::numeradosNoPai()
{
    QVERIFY(TiposTeste::Insere(db(), {QStringLiteral("1|UM|1|A"), QStringLiteral("2|DOIS|1|A")}));
    // Parent 2 already has a row at sequence 5, so the next row added under it should take 6, as
    // the final listing shows.
    QVERIFY(ExecutaSql(QStringLiteral("insert into ItensTeste (TTCodigo, ITSeq, ITDescricao) values (2, 5, 'X')"), db()));
    TFormTiposTeste *f = abre(DefinicaoFilho::Gravacao::Imediata, false);
    // Every test that locates or edits a stored parent sets this before using the list.
    f->Registro()->Pesquisa()->DefineTodos(true);
    QVERIFY(f->Registro()->Lista()->Localiza(QStringLiteral("TTCodigo"), 1));
    f->Paginas()->setCurrentWidget(itens(f));
    RegistroEditavel *i = itens(f)->Registro();
    // Parent 1 starts with no rows, so its first two rows get sequences 1 and 2.
    QCOMPARE(i->Lista()->Quantidade(), 0);
    QVERIFY(novoItem(f, QStringLiteral("A")));
    QVERIFY(novoItem(f, QStringLiteral("B")));
    QCOMPARE(i->Lista()->Quantidade(), 2);
    // a duplicate within the parent is refused, and the row stays pending
    QVERIFY(i->Incluir());
    i->DefineValor(QStringLiteral("ITDescricao"), QStringLiteral("A"));
    QVERIFY(!i->Gravar());
    QCOMPARE(msg->Textos().last(), QStringLiteral("Item já informado !"));
    QCOMPARE(i->EstadoEdicao(), int(RegistroEditavel::Inserindo));
    QVERIFY(i->Descartar());
    // the other parent's rows: their own numbering, and the same text is no duplicate
    f->Paginas()->setCurrentWidget(f->PaginaListagem());
    QVERIFY(f->Registro()->Lista()->Localiza(QStringLiteral("TTCodigo"), 2));
    f->Paginas()->setCurrentWidget(itens(f));
    // Only the seeded row X is listed under parent 2.
    QCOMPARE(i->Lista()->Quantidade(), 1);
    QVERIFY(novoItem(f, QStringLiteral("A")));
    QCOMPARE(RetornaSqlLista(QStringLiteral("select TTCodigo || ':' || ITSeq || ':' || ITDescricao from ItensTeste "
                                            "order by TTCodigo, ITSeq"),
                             QStringLiteral(" "), db()),
             QStringLiteral("1:1:A 1:2:B 2:5:X 2:6:A "));
    // an edit touches its own row only, though another parent has the same sequence
    QVERIFY(f->Registro()->Lista()->Localiza(QStringLiteral("TTCodigo"), 2));
    QVERIFY(i->Lista()->Localiza(QStringLiteral("ITSeq"), 5));
    QVERIFY(i->Alterar());
    i->DefineValor(QStringLiteral("ITDescricao"), QStringLiteral("Y"));
    QVERIFY(i->Gravar());
    // Only the located row took the new text.
    QCOMPARE(valor(QStringLiteral("select count(*) from ItensTeste where ITDescricao = 'Y'")), QStringLiteral("1"));
}

void TstFilhos::estadoDoPai_data()
{
    QTest::addColumn<int>("gravacao");
    QTest::addColumn<bool>("paiEmEdicao");
    QTest::addColumn<bool>("permite");
    // Imediata allows child inserts only while the parent is navigating; ComPai allows them only
    // while the parent is being edited.
    QTest::newRow("imediata, pai navegando") << int(DefinicaoFilho::Gravacao::Imediata) << false << true;
    QTest::newRow("imediata, pai em edição") << int(DefinicaoFilho::Gravacao::Imediata) << true << false;
    QTest::newRow("com o pai, pai navegando") << int(DefinicaoFilho::Gravacao::ComPai) << false << false;
    QTest::newRow("com o pai, pai em edição") << int(DefinicaoFilho::Gravacao::ComPai) << true << true;
}

void TstFilhos::estadoDoPai()
{
    QFETCH(int, gravacao);
    QFETCH(bool, paiEmEdicao);
    QFETCH(bool, permite);
    QVERIFY(TiposTeste::Insere(db(), {QStringLiteral("1|UM|1|A")}));
    TFormTiposTeste *f = abre(DefinicaoFilho::Gravacao(gravacao), false);
    f->Registro()->Pesquisa()->DefineTodos(true);
    f->Paginas()->setCurrentWidget(f->PaginaManutencao());
    if (paiEmEdicao)
        QVERIFY(f->Registro()->Alterar());
    RegistroEditavel *i = itens(f)->Registro();
    i->AcompanhaPai(true);
    // the child's toolbar looks as the parent's state allows
    TFrameDBToolBar *barra = itens(f)->BarraFerramentas();
    // For each table row, the Incluir button's state and the result of Incluir itself must agree.
    QCOMPARE(barra->BotaoDe(TFrameDBToolBar::Incluir)->isEnabled(), permite);
    QCOMPARE(i->Incluir(), permite);
    QCOMPARE(i->EstadoEdicao(), int(permite ? RegistroEditavel::Inserindo : RegistroEditavel::Navegando));
    if (permite) {
        i->DefineValor(QStringLiteral("ITDescricao"), QStringLiteral("X"));
        QVERIFY(i->Gravar());
        // Once a child row is stored, Alterar and Excluir become enabled.
        QCOMPARE(barra->BotaoDe(TFrameDBToolBar::Alterar)->isEnabled(), true);
        QCOMPARE(barra->BotaoDe(TFrameDBToolBar::Excluir)->isEnabled(), true);
    }
    // Both records are discarded, so the parent is navigating again whatever state the row started
    // in.
    i->Descartar();
    f->Registro()->Descartar();
    // and follows the parent when its state changes
    const bool navegando = DefinicaoFilho::Gravacao(gravacao) == DefinicaoFilho::Gravacao::Imediata;
    QCOMPARE(barra->BotaoDe(TFrameDBToolBar::Incluir)->isEnabled(), navegando);
    QCOMPARE(barra->BotaoDe(TFrameDBToolBar::Alterar)->isEnabled(), navegando);
    QVERIFY(f->Registro()->Alterar());
    QCOMPARE(barra->BotaoDe(TFrameDBToolBar::Incluir)->isEnabled(), !navegando);
    // Excluir also needs at least one child row in the list.
    QCOMPARE(barra->BotaoDe(TFrameDBToolBar::Excluir)->isEnabled(), !navegando && !i->Lista()->Vazio());
    f->Registro()->Descartar();
}

void TstFilhos::codigoTemporario()
{
    QVERIFY(TiposTeste::Insere(db(), {QStringLiteral("7|SETE|1|A")}));
    TFormTiposTeste *f = abre(DefinicaoFilho::Gravacao::ComPai, true);
    RegistroEditavel *r = f->Registro();
    QVERIFY(r->Incluir());
    // stored at once, under a temporary code, with its insert audit columns
    const qint64 temporario = r->Codigo();
    QVERIFY(temporario < -1);
    QCOMPARE(valor(QStringLiteral("select count(*) || '/' || max(Usu_Insert) from TiposTeste where TTCodigo < 0")),
             QStringLiteral("1/7"));
    // Child rows are written under the negative temporary code while the parent is still being
    // included.
    QVERIFY(novoItem(f, QStringLiteral("A")));
    QVERIFY(novoItem(f, QStringLiteral("B")));
    QCOMPARE(valor(QStringLiteral("select count(*) from ItensTeste where TTCodigo = %1").arg(temporario)),
             QStringLiteral("2"));
    r->DefineValor(QStringLiteral("TTDescricao"), QStringLiteral("NOVO"));
    QVERIFY(r->Gravar());
    // the definitive code, the rows moved with it, nothing left under the temporary one
    QCOMPARE(r->Codigo(), 8);
    QCOMPARE(valor(QStringLiteral("select TTDescricao from TiposTeste where TTCodigo = 8")), QStringLiteral("NOVO"));
    QCOMPARE(valor(QStringLiteral("select count(*) from ItensTeste where TTCodigo = 8")), QStringLiteral("2"));
    QCOMPARE(valor(QStringLiteral("select count(*) from TiposTeste where TTCodigo < 0")), QStringLiteral("0"));
    QCOMPARE(valor(QStringLiteral("select count(*) from ItensTeste where TTCodigo < 0")), QStringLiteral("0"));
    // The child page still lists both rows after the parent's code changed.
    QCOMPARE(itens(f)->Registro()->Lista()->Quantidade(), 2);
}

void TstFilhos::descarteDoTemporario()
{
    TFormTiposTeste *f = abre(DefinicaoFilho::Gravacao::ComPai, true);
    QVERIFY(f->Registro()->Incluir());
    QVERIFY(novoItem(f, QStringLiteral("A")));
    // The answer is queued before the click, so the discard question gets yes.
    msg->Responde(true);
    f->BarraFerramentas()->BotaoDe(TFrameDBToolBar::Descartar)->click();
    QCOMPARE(f->Registro()->EstadoEdicao(), int(RegistroEditavel::Navegando));
    // Discarding the temporary parent removes its stored row and the child row written under it.
    QCOMPARE(valor(QStringLiteral("select count(*) from TiposTeste")), QStringLiteral("0"));
    QCOMPARE(valor(QStringLiteral("select count(*) from ItensTeste")), QStringLiteral("0"));
    // a right to edit refused: nothing is stored at all
    direitos->recusadas << QStringLiteral("A");
    QVERIFY(!f->Registro()->Incluir());
    QCOMPARE(valor(QStringLiteral("select count(*) from TiposTeste")), QStringLiteral("0"));
}

void TstFilhos::temporariosDeDuasEstacoes()
{
    QSqlDatabase outra = banco->SegundaConexao(QStringLiteral("estacao2"));
    QVERIFY(outra.isOpen());
    TFormTiposTeste *a = abre(DefinicaoFilho::Gravacao::ComPai, true);
    TFormTiposTeste *b = abre(DefinicaoFilho::Gravacao::ComPai, true, outra);
    QVERIFY(a->Registro()->Incluir());
    QVERIFY(b->Registro()->Incluir());
    QVERIFY(a->Registro()->Codigo() < -1);
    QVERIFY(b->Registro()->Codigo() < -1);
    // Each station gets its own temporary code, so the two pending parents never share child rows.
    QVERIFY(a->Registro()->Codigo() != b->Registro()->Codigo());
    QVERIFY(novoItem(a, QStringLiteral("DE A")));
    QVERIFY(novoItem(b, QStringLiteral("DE B")));
    a->Registro()->DefineValor(QStringLiteral("TTDescricao"), QStringLiteral("A"));
    b->Registro()->DefineValor(QStringLiteral("TTDescricao"), QStringLiteral("B"));
    // b is stored before a, so b takes code 1 and a takes code 2, as the joined listing shows:
    // definitive codes follow the order of Gravar, not of Incluir.
    QVERIFY(b->Registro()->Gravar());
    QVERIFY(a->Registro()->Gravar());
    QCOMPARE(RetornaSqlLista(QStringLiteral("select T.TTDescricao || ':' || T.TTCodigo || ':' || I.ITDescricao from TiposTeste T "
                                            "join ItensTeste I on I.TTCodigo = T.TTCodigo order by T.TTCodigo"),
                             QStringLiteral(" "), db()),
             QStringLiteral("B:1:DE B A:2:DE A "));
}

void TstFilhos::exclusaoLevaFilhos()
{
    QVERIFY(TiposTeste::Insere(db(), {QStringLiteral("1|UM|1|A"), QStringLiteral("2|DOIS|1|A")}));
    QVERIFY(ExecutaSql(QStringList{QStringLiteral("insert into ItensTeste (TTCodigo, ITSeq) values (1, 1)"),
                                   QStringLiteral("insert into ItensTeste (TTCodigo, ITSeq) values (1, 2)"),
                                   QStringLiteral("insert into ItensTeste (TTCodigo, ITSeq) values (2, 1)")},
                       db()));
    TFormTiposTeste *f = abre(DefinicaoFilho::Gravacao::Imediata, false);
    f->Registro()->Pesquisa()->DefineTodos(true);
    QVERIFY(f->Registro()->Lista()->Localiza(QStringLiteral("TTCodigo"), 1));
    msg->Responde(true);
    // With yes queued, deleting parent 1 removes its rows 1:1 and 1:2, while parent 2's row 2:1
    // stays.
    QVERIFY(f->Registro()->Excluir());
    QCOMPARE(RetornaSqlLista(QStringLiteral("select TTCodigo || ':' || ITSeq from ItensTeste"), QStringLiteral(" "), db()),
             QStringLiteral("2:1 "));
}

void TstFilhos::fecharComItemPendente()
{
    QVERIFY(TiposTeste::Insere(db(), {QStringLiteral("1|UM|1|A")}));
    TFormTiposTeste *f = abre(DefinicaoFilho::Gravacao::Imediata, false);
    f->Registro()->Pesquisa()->DefineTodos(true);
    f->Paginas()->setCurrentWidget(itens(f));
    // Clicking the toolbar button, as a user would, leaves the child row pending in Inserindo.
    itens(f)->BarraFerramentas()->BotaoDe(TFrameDBToolBar::Incluir)->click();
    // only the child's page is left while its row is pending
    QVERIFY(!f->Paginas()->isTabVisible(f->Paginas()->indexOf(f->PaginaListagem())));
    auto *e = qobject_cast<QLineEdit *>(itens(f)->Campo(QStringLiteral("ITDescricao")));
    QVERIFY(e);
    // Typed as a user would; the check below shows the field holds it in upper case.
    QTest::keyClicks(e, QStringLiteral("meio"));
    // The first answer is no, so close is refused, and the typed text and the pending row both
    // remain.
    msg->Responde(false);
    QVERIFY(!f->close());
    // Exactly one question was asked for the whole close.
    QCOMPARE(msg->Textos(), QStringList{QStringLiteral("Sair sem salvar ?")});
    QCOMPARE(e->text(), QStringLiteral("MEIO"));
    QCOMPARE(itens(f)->Registro()->EstadoEdicao(), int(RegistroEditavel::Inserindo));
    msg->Responde(true);
    // With yes, the form closes and the pending row is not stored.
    QVERIFY(f->close());
    QCOMPARE(valor(QStringLiteral("select count(*) from ItensTeste")), QStringLiteral("0"));
}

QTEST_MAIN(TstFilhos)
#include "tst_filhos.moc"
