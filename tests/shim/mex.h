/* A minimal stand-in for the host's MEX interface, so the gateways run
   without a host: under sanitizers, in unit tests and under fuzzers.
   Only what the gateways use is here. */
#ifndef ORDO_SHIM_MEX_H
#define ORDO_SHIM_MEX_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct mxArray_tag mxArray;
typedef size_t mwSize;
typedef size_t mwIndex;
typedef enum { mxREAL = 0, mxCOMPLEX = 1 } mxComplexity;

double* mxGetPr(const mxArray* a);
double mxGetScalar(const mxArray* a);
size_t mxGetM(const mxArray* a);
size_t mxGetN(const mxArray* a);
size_t mxGetNumberOfElements(const mxArray* a);
bool mxIsDouble(const mxArray* a);
bool mxIsComplex(const mxArray* a);
bool mxIsSparse(const mxArray* a);
bool mxIsNumeric(const mxArray* a);
bool mxIsLogical(const mxArray* a);
const char* mxGetClassName(const mxArray* a);
bool mxIsStruct(const mxArray* a);
bool mxIsChar(const mxArray* a);
int mxGetNumberOfFields(const mxArray* a);
const char* mxGetFieldNameByNumber(const mxArray* a, int n);
mxArray* mxGetFieldByNumber(const mxArray* a, mwIndex index, int n);
char* mxArrayToString(const mxArray* a);
void mxFree(void* p);
mxArray* mxCreateDoubleMatrix(mwSize m, mwSize n, mxComplexity flag);
mxArray* mxCreateString(const char* text);
mxArray* mxCreateStructMatrix(mwSize m, mwSize n, int nfields, const char** names);
void mxSetField(mxArray* a, mwIndex index, const char* name, mxArray* value);
void mxDestroyArray(mxArray* a);
int mexPrintf(const char* format, ...);
void mexErrMsgIdAndTxt(const char* id, const char* format, ...);

/* Not part of the host's interface: the stand-in's Ctrl-C. */
bool mexShimStopRequested(void);
void mexShimAcknowledgeStop(void);

#ifdef __cplusplus
}
#endif

#endif
