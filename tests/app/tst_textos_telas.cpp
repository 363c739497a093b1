#include "BancoTeste.h"
#include "ItensMenu.h"
#include "MensageiroRoteiro.h"
#include "NFuncoesADO.h"
#include "PreparaBanco.h"
#include "RegistroEditavel.h"
#include "Sistema.h"
#include "TFormCadastro.h"
#include <QSqlQuery>
#include <QTest>
#include <memory>

// The rights text of every menu entry, on a new database of both engines: each one is
// a screen the new database registers, spelled exactly as registered (a text that
// differs only in case, accents or blanks would be registered as one more screen,
// without rights, the first time the menu asked for it), and a registry screen the
// menu opens asks its own rights with the menu's text.
class TstTextosTelas : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<BancoTeste> banco;
    QStringList registradas;

    // What a careless spelling keeps: no accents, lower case, single blanks.
    static QString semGrafia(const QString &texto)
    {
        QString s;
        for (const QChar c : texto.normalized(QString::NormalizationForm_D))
            if (c.category() != QChar::Mark_NonSpacing)
                s += c;
        return s.toLower().simplified();
    }
    // One row per menu entry with a rights text (only those whose screen is written).
    static void itensComTexto(bool soTelasEscritas);

private slots:
    void initTestCase();
    void cleanupTestCase();
    void registradoComAMesmaGrafia_data() { itensComTexto(false); }
    void registradoComAMesmaGrafia();
    void telaPedeOTextoDoMenu_data() { itensComTexto(true); }
    void telaPedeOTextoDoMenu();
};

void TstTextosTelas::initTestCase()
{
    // The screens the menu opens read the default connection.
    banco = std::make_unique<BancoTeste>(QLatin1String(QSqlDatabase::defaultConnection));
    QVERIFY(banco->Valido());
    {
        MensageiroRoteiro mensagens;   // the welcome of a new database
        Sistema::FalhaAbertura = false;
        QVERIFY(PreparaBancoDeDados(banco->db));
        QVERIFY(!Sistema::FalhaAbertura);
        QCOMPARE(mensagens.Quantos(Mensageiro::Tipo::Erro), 0);
    }
    QSqlQuery q(banco->db);
    QVERIFY(q.exec(QStringLiteral("select Descricao from CargosTelas")));
    while (q.next())
        registradas << q.value(0).toString();
    QVERIFY(!registradas.isEmpty());
}

void TstTextosTelas::cleanupTestCase() { banco.reset(); }

void TstTextosTelas::itensComTexto(bool soTelasEscritas)
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("item");
    const QList<ItemMenu> &itens = ItensMenu();
    for (int i = 0; i < itens.size(); ++i)
        if (!itens.at(i).permissao.isEmpty() && (itens.at(i).tela || !soTelasEscritas))
            QTest::newRow(qPrintable(itens.at(i).nome)) << itens.at(i).permissao << i;
}

void TstTextosTelas::registradoComAMesmaGrafia()
{
    QFETCH(QString, texto);
    QStringList parecidas;
    for (const QString &r : std::as_const(registradas))
        if (semGrafia(r) == semGrafia(texto))
            parecidas << r;
    QCOMPARE(parecidas, QStringList{texto});
}

void TstTextosTelas::telaPedeOTextoDoMenu()
{
    QFETCH(QString, texto);
    QFETCH(int, item);
    MensageiroRoteiro mensagens;
    std::unique_ptr<QWidget> tela(ItensMenu().at(item).tela.cria());
    QVERIFY(tela);
    auto *cadastro = qobject_cast<TFormCadastro *>(tela.get());
    if (!cadastro)
        QSKIP("not a registry screen: it asks its rights in its own code");
    QCOMPARE(cadastro->Registro()->Definicao().tela, texto);
    QCOMPARE(mensagens.Quantos(Mensageiro::Tipo::Erro), 0);
}

QTEST_MAIN(TstTextosTelas)
#include "tst_textos_telas.moc"
