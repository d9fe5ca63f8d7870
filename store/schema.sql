-- The delivered database BankDB.db: eleven tables, columns in the order the program reads them
-- by position. Text columns have TEXT affinity so that every value comes back exactly as written
-- (leading zeros, two-decimal amounts, codes such as "0"). Only userinfo.id and
-- ReceiptAccountMaintain.CUST_TYPE are integers. The program relies on no constraint: uniqueness
-- of account numbers and purposes is checked by the forms.

CREATE TABLE userinfo (
    id        INTEGER,
    user_name TEXT,
    pass_word TEXT
);

CREATE TABLE PayAccountMaintain (
    acctno    TEXT,
    acctname  TEXT,
    serseq_no TEXT
);
CREATE INDEX PayAccountMaintain_serseq_no ON PayAccountMaintain (serseq_no);

CREATE TABLE SalaryExpenseMaintenance (
    acctno    TEXT,
    acctname  TEXT,
    serseq_no TEXT
);
CREATE INDEX SalaryExpenseMaintenance_serseq_no ON SalaryExpenseMaintenance (serseq_no);

CREATE TABLE ReceiptAccountMaintain (
    REC_ACCTNO   TEXT,
    REC_ACCTNAME TEXT,
    CUST_TYPE    INTEGER,
    PUN_BANKNO   TEXT,
    PUN_BANKNAME TEXT,
    SERSEQ_NO    TEXT
);
CREATE INDEX ReceiptAccountMaintain_SERSEQ_NO ON ReceiptAccountMaintain (SERSEQ_NO);

CREATE TABLE purpose (
    purpose TEXT
);
CREATE INDEX purpose_purpose ON purpose (purpose);

CREATE TABLE SalaryExpenseFile (
    acctno    TEXT,
    acctname  TEXT,
    amount    TEXT,
    remark    TEXT,
    serseq_no TEXT
);
CREATE INDEX SalaryExpenseFile_serseq_no ON SalaryExpenseFile (serseq_no);

CREATE TABLE BatchTransferFile (
    SERSEQ_NO          TEXT,
    PAY_ACCTNO         TEXT,
    PAY_ACCTNAME       TEXT,
    REV_ACCTNO         TEXT,
    REV_ACCTNAME       TEXT,
    CONTRACT_BANK_NAME TEXT,
    CONTRACT_BANK_NO   TEXT,
    REV_TYPE           TEXT,
    CURRENCY           TEXT,
    AMOUNT             TEXT,
    URGENT             TEXT,
    FLAG1              TEXT,
    FLAG2              TEXT,
    PURPOSE            TEXT,
    REMARK             TEXT
);
CREATE INDEX BatchTransferFile_SERSEQ_NO ON BatchTransferFile (SERSEQ_NO);

-- The interbank directory. It is searched by category and city (with an optional part of the
-- name, which cannot use an index) and looked up by BANKNO when it is refreshed; a national
-- directory holds about 150,000 rows. The search index also holds the number and name that the
-- search returns, so a search reads the index alone: the banks of one city may lie anywhere in
-- the table, depending on the order in which the directory files listed them.
CREATE TABLE UnionPayBankInf (
    BANKNO   TEXT,
    BANKTYPE TEXT,
    CITYCODE TEXT,
    BANKNAME TEXT,
    SIT      TEXT
);
CREATE INDEX UnionPayBankInf_BANKNO ON UnionPayBankInf (BANKNO);
CREATE INDEX UnionPayBankInf_type_city
    ON UnionPayBankInf (BANKTYPE, CITYCODE, BANKNO, BANKNAME);

CREATE TABLE BankType (
    code TEXT,
    name TEXT
);

CREATE TABLE ProvinceInfo (
    code TEXT,
    name TEXT
);

CREATE TABLE CityInfo (
    code          TEXT,
    province_code TEXT,
    name          TEXT
);
