-- A template is chosen by its number and a clause by its number within the template: the server
-- refuses a second one, so the template editor's "number already taken" answer no longer depends
-- on the program alone. A database that already repeats a number stops here with the server's
-- text naming it, and nothing is changed; the repeated rows are then put right by hand.
ALTER TABLE caputcontrato ADD UNIQUE KEY IF NOT EXISTS uq_caputcontrato_contrato (Contrato);
ALTER TABLE clauscontrato ADD UNIQUE KEY IF NOT EXISTS uq_clauscontrato_ordem (Contrato, Ordem);
