/*
 * Tests the contact type registry screen and its selection dialog against a fresh database. Each
 * test starts from two types (codes 1 and 2) and user 4, with rights granted only on the
 * occurrence types screen. The tests cover saving a new type, deleting a type, and the selection
 * dialog's register button. The register button opens the registry modally and returns the saved
 * code. Forms opened through abre are tracked in telas so that cleanup closes them before the
 * session ends.
 */
#include "ConjuntoRegistros.h"
#include "ContratoSelecao.h"
#include "DefinicoesTabelas.h"
#include "NFuncoesADO.h"
#include "PainelPesquisa.h"
#include "RegistroEditavel.h"
#include "RoteiroModal.h"
#include "Sessao.h"
#include "TFormSelTipoContato.h"
#include "TFormTipoContato.h"
#include "TFrameDBToolBar.h"
#include "TesteTela.h"
#include "TextosTelas.h"
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

// Contact types on both engines: saving (required, duplicate, code and slot 1),
// deletion refused while an occurrence uses the type, and a new type registered from
// the selection dialog reaching its caller.
class TstTipoContato : public QObject, private TesteTela
{
    Q_OBJECT
private:
    // Guarded pointers, so a form that has already been deleted becomes null and FechaTelas can
    // skip it.
    QList<QPointer<QWidget>> telas;
    TFormTipoContato *abre();
    static void pressiona(TFormTipoContato *f, TFrameDBToolBar::Botao b) { f->BarraFerramentas()->BotaoDe(b)->click(); }

private slots:
    void init();
    void cleanup();
    void gravacao_data();
    void gravacao();
    void exclusao_data();
    void exclusao();
    void cadastrarPelaSelecao();
};

void TstTipoContato::init()
{
    AbreBanco(Preparo::LogErros);
    // Ocorrencias is created here because deletion checks whether any occurrence still refers to
    // the type.
    CriaTabelas({"TipoContato", "Ocorrencias"});
    QVERIFY(ExecutaSql(QStringList{QStringLiteral("insert into TipoContato (TCCodigo, TCDescricao) values (1, 'Visita')"),
                                   QStringLiteral("insert into TipoContato (TCCodigo, TCDescricao) values (2, 'Ligação')")},
                       db()));
    // User 4 logs in; a successful save must record this user in Usu_Insert.
    Entra(4);
    // Rights are granted for every action, but only on the occurrence types screen; any other
    // screen name is refused.
    ambiente->direitos.regra = [](const QString &tela, const QString &) { return tela == TextosTelas::TiposOcorrencias; };
}

void TstTipoContato::cleanup()
{
    FechaTelas(telas);
    Encerra();
}

TFormTipoContato *TstTipoContato::abre()
{
    auto *f = new TFormTipoContato(nullptr, db());
    // The form is tracked before it is shown, so cleanup closes it even when MostraTela fails and
    // the test stops at QVERIFY(f).
    telas << f;
    return MostraTela(f, true);
}

void TstTipoContato::gravacao_data()
{
    QTest::addColumn<QString>("descricao");
    QTest::addColumn<QString>("mensagem");   // empty: saved as code 3
    // A description of spaces only counts as missing.
    QTest::newRow("sem descrição") << "   " << "Informe o tipo de ocorrência !";
    // The row is stored as 'Visita', so the duplicate check ignores case.
    QTest::newRow("descrição repetida em outra caixa") << "VISITA" << "Tipo de ocorrência já cadastrado !";
    QTest::newRow("descrição nova") << "Reclamação" << "";
}

void TstTipoContato::gravacao()
{
    QFETCH(QString, descricao);
    QFETCH(QString, mensagem);
    TFormTipoContato *f = abre();
    QVERIFY(f);
    QCOMPARE(f->windowTitle(), QStringLiteral("Cadastro de tipos de ocorrências"));
    QCOMPARE(f->Pesquisa()->Rotulo()->text(), QStringLiteral("Descrição :"));
    QVERIFY(!f->BarraFerramentas()->BotaoDe(TFrameDBToolBar::Primeiro)->isVisibleTo(f));
    // The maintenance page must be current before Incluir, so the description field can take
    // focus.
    f->Paginas()->setCurrentWidget(f->PaginaManutencao());
    pressiona(f, TFrameDBToolBar::Incluir);
    auto *campo = f->findChild<QLineEdit *>(QStringLiteral("TCDescricao"));
    QVERIFY(campo->hasFocus());
    campo->insert(descricao);   // as typed (accented letters included)
    pressiona(f, TFrameDBToolBar::Gravar);
    QCOMPARE(msg->Textos(), mensagem.isEmpty() ? QStringList() : QStringList{mensagem});
    if (!mensagem.isEmpty()) {
        // A refused save keeps the record in insert mode and writes nothing, leaving the table at
        // 2 rows. The pending insert is discarded so the form closes with no edit open.
        QCOMPARE(f->Registro()->EstadoEdicao(), int(RegistroEditavel::Inserindo));
        QCOMPARE(valor(QStringLiteral("select count(*) from TipoContato")), QStringLiteral("2"));
        f->Registro()->Descartar();
        return;
    }
    // The new type gets code 3, the next code after the two seeded rows.
    QCOMPARE(valor(QStringLiteral("select TCDescricao from TipoContato where TCCodigo = 3")), descricao);
    QCOMPARE(valor(QStringLiteral("select Usu_Insert from TipoContato where TCCodigo = 3")), QStringLiteral("4"));
    // Slot 1 of the session exchange area carries the new code back to whoever opened the screen.
    QCOMPARE(Sessao::AreaTroca(1).toLongLong(), 3);
    QCOMPARE(f->Registro()->Lista()->Valor(QStringLiteral("TCCodigo")).toLongLong(), 3);
}

void TstTipoContato::exclusao_data()
{
    QTest::addColumn<bool>("usado");
    QTest::newRow("usado por uma ocorrência") << true;
    QTest::newRow("sem ocorrências") << false;
}

void TstTipoContato::exclusao()
{
    QFETCH(bool, usado);
    // The occurrence always exists; it refers to type 1 only when usado, and otherwise to type 2,
    // so type 1 is free to delete.
    QVERIFY(ExecutaSql(QStringLiteral("insert into Ocorrencias (OcoSeq, CliCod, TipoContato) values (1, 10, %1)")
                           .arg(usado ? 1 : 2),
                       db()));
    TFormTipoContato *f = abre();
    QVERIFY(f);
    f->Pesquisa()->CaixaTodos()->click();
    QVERIFY(f->Registro()->Lista()->Localiza(QStringLiteral("TCCodigo"), 1));
    f->Paginas()->setCurrentWidget(f->PaginaManutencao());
    if (!usado)
        msg->Responde(true);
    pressiona(f, TFrameDBToolBar::Excluir);
    if (usado)
        QCOMPARE(msg->Textos(), QStringList{QStringLiteral("Esse tipo de ocorrência não pode ser excluído, pois ")
                                            + QuebraLinha()
                                            + QStringLiteral("ele está relacionado com alguma ocorrência do cliente !")});
    else
        QCOMPARE(msg->Quantos(Mensageiro::Tipo::Confirma), 1);
    QCOMPARE(valor(QStringLiteral("select count(*) from TipoContato where TCCodigo = 1")),
             usado ? QStringLiteral("1") : QStringLiteral("0"));
    // With every row listed, the grid shows both types, or 1 after type 1 is deleted.
    QCOMPARE(f->Registro()->Lista()->Quantidade(), usado ? 2 : 1);
}

void TstTipoContato::cadastrarPelaSelecao()
{
    auto *s = new TFormSelTipoContato(nullptr, db());
    QCOMPARE(s->windowTitle(), QStringLiteral("Selecione um tipo de ocorrência"));
    QCOMPARE(s->Painel()->Rotulo()->text(), QStringLiteral("Procurar: Descrição"));
    QString descricaoNoCadastro;
    // Runs once the selection dialog is shown modally. The inner QuandoModal does the same for the
    // registry dialog that Cadastrar opens.
    QuandoModal<TFormSelTipoContato>([&](TFormSelTipoContato *d) {
        QTest::keyClicks(d->Painel()->CaixaBusca(), QStringLiteral("retorno"));
        // the registry opens modally with the typed text as the new description
        QuandoModal<QDialog>([&](QDialog *cadastro) {
            auto *f = cadastro->findChild<TFormTipoContato *>();
            QVERIFY(f);
            descricaoNoCadastro = f->findChild<QLineEdit *>(QStringLiteral("TCDescricao"))->text();
            f->BarraFerramentas()->BotaoDe(TFrameDBToolBar::Gravar)->click();
            cadastro->close();
        });
        d->BotaoCadastrar()->click();
    });
    const ResultadoSelecao r = AbreSelecao(s);
    // The typed text "retorno" reaches the new description in upper case.
    QCOMPARE(descricaoNoCadastro, QStringLiteral("RETORNO"));
    QVERIFY(r.escolhido);
    // The type saved from inside the dialog, code 3, is returned as the chosen one.
    QCOMPARE(r.codigo, 3);
    QCOMPARE(valor(QStringLiteral("select TCDescricao from TipoContato where TCCodigo = 3")), QStringLiteral("RETORNO"));
    // Neither the save nor the selection raised any message.
    QCOMPARE(msg->mensagens.size(), 0);
}

QTEST_MAIN(TstTipoContato)
#include "tst_tipocontato.moc"
