-- The works contract of the sample project, as its user types it: the contract
-- row with its parties, dates and rates, the phases of the works schedule with
-- their dates, and the items chosen for the schedule. Nothing here is worked
-- out: samplegen then takes the estimate over, applies the tender reduction,
-- assigns the chosen items of each class to its phase, records the additional
-- act, makes and saves the first progress statement with its certificate and
-- payment, and computes the final account, each with the program's own routine.

INSERT INTO contabilita (DIV_RIPART, VAR_ASTA, IMP_AGGIU1, DATA_CONTR, IMPRESA, SEDE_IMPRE, REG_CONTRA, REG_DATA, REG_VOL_N,
  DIRETTORE, INAIL_DI, INAIL_POS, CONSEGNA, IN_LAVORI, TEMPO_UTIL, SCADENZA, SOSPENSION, PROROGA, CAUZIONE, LIB_IMP,
  NUM_AGGIO, ANTICIPO, IVA_IMPOL1, IVA_IMPOL2, AGGIU2, AGGIU3, AGGIU4, IMP_AGGIU4, DES_SOMMA5, ART_C_PAG, DES3, DATA,
  FINITO_LAV)
VALUES ('S', -8.5, 360, '2024-05-20', 'Edilizia Alpina S.r.l.', 'Via Roma 12, Torino', 'Torino', '2024-05-27', '214',
  'Arch. Laura Bianchi', 'Torino', '10987654', '2024-06-03', '2024-06-05', 120, '2024-10-01', 10, 15, 5, 0.5, 0, 0, 50, 0,
  'il ripristino della recinzione di cantiere', '18', '19', 300, 'Valleverde', '27',
  'Lavori eseguiti a regola d''arte, senza riserve dell''impresa.', '2024-11-08', '2024-10-31');

-- The phases, one for each class, with their dates; their items and amounts
-- come from the assignment.
INSERT INTO cronoprg (numcrono, descrizio, importo, datainizio, dataultim, impoese, importoaa, peres) VALUES
 (1, '', 0, '2024-06-05', '2024-07-12', 0, 0, 0),
 (2, '', 0, '2024-07-15', '2024-09-13', 0, 0, 0),
 (3, '', 0, '2024-09-02', '2024-10-25', 0, 0, 0);

-- Every item of the bill is chosen for the phase of its class.
UPDATE TOTARTICOLI SET ceck = 1 WHERE codice <> ''
