#pragma once

class Dataset;

// `TForm1.VerValeTransporte`: each of the six transport lines of the employee row takes the fare
// registered for its company and route, only while the row is in edit. A line whose route has
// no registered fare keeps the fare it has (fares typed without registered lines rely on it), and
// so does a line whose company or route was cleared. A line that cannot be read leaves the others
// to go on.
void VerValeTransporte(Dataset &registro);
