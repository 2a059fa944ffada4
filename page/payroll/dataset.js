// What payroll keeps in each company's dataset: employees, payslips, leave.

import { dataset } from '../frame/state.js';
import { liste } from '../frame/shape.js';

dataset('sal', { neuf: () => [], forme: liste('salariés') });
dataset('bull', { neuf: () => [], forme: liste('bulletins de paie') });
dataset('conges', { neuf: () => [], forme: liste('congés et absences') });
